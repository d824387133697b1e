#include "CTORV_SiView.h"
#include "Cp1251.h"
#include "FileError.h"
#include "ShownPath.h"
#include "TableReader.h"
#include "Texts.h"

namespace torv {

void CTORV_SiView::OnOpenTable()
{
    m_strMask.clear();
    m_strTarget.clear();
    m_strStatus.clear();
    ListResetContent(ListId::Vars);
    ListResetContent(ListId::Result);
    ProgressSetPos(0);
    UpdateData(false);

    std::string pathName;
    std::string fileName;
    if (m_host.ChooseTableFile(pathName, fileName)) {
        m_tablePath = pathName;
        m_strPathName = ShownPath(pathName);
        m_strFileName = Cp1251FromUtf8(fileName);
    }
    // After a cancel the file last chosen is read again.
    TableRead read;
    try {
        m_headerLine.clear();
        read = ReadTableLines(m_work, m_tablePath, m_strPathName, m_tableHasHeader ? &m_headerLine : nullptr);
    } catch (const CFileError& error) {
        MessageBox(error.what());
        return;
    }
    if (!read.opened) {
        MessageBox(Texts::OpenFailed() + read.reason);
        return;
    }

    const ParsedTable parsed = ParseTableLines(m_work);
    m_tooLongLine = parsed.tooLongLine;
    if (!parsed.completed)
        return;
    for (const std::string& line : parsed.listLines)
        ListAddString(ListId::Vars, line);
    if (m_listVars.empty())
        MessageBox(Texts::NoVariables());
    else if (read.linesDropped)
        MessageBox(m_work.g_maxRows == kMaxRows ? Texts::LinesDropped() : Texts::LinesDroppedPast(m_work.g_maxRows));
}

}  // namespace torv
