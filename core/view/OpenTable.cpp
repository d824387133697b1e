#include "CTORV_SiView.h"
#include "FileError.h"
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
        m_strPathName = pathName;
        m_strFileName = fileName;
    }
    // After a cancel the file last chosen is read again.
    std::string reason;
    try {
        m_headerLine.clear();
        if (!ReadTableLines(m_work, m_strPathName, reason, m_tableHasHeader ? &m_headerLine : nullptr)) {
            MessageBox(Texts::OpenFailed() + reason);
            return;
        }
    } catch (const CFileError& error) {
        MessageBox(error.what());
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
}

}  // namespace torv
