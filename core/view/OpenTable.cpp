/*
 * Opens a table from the form: the old display is cleared, a file is chosen and read into the
 * working state, and the column lines and messages are then shown.
 */
#include "CTORV_SiView.h"
#include "core/model/Cp1251.h"
#include "core/run/OpenedTable.h"
#include "core/model/ShownPath.h"

namespace torv {

void CTORV_SiView::OnOpenTable()
{
    // Cleared before the file is chosen, so a cancel empties these fields too.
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
        // This path opens the file; the next two strings are converted copies for texts.
        m_tablePath = pathName;
        m_strPathName = ShownPath(pathName);
        m_strFileName = Cp1251FromUtf8(fileName);
    }
    // After a cancel the file last chosen is read again.
    OpenedTable opened = OpenTableFile(m_work, m_tablePath, m_strPathName, m_tableHasHeader);
    m_headerLine = std::move(opened.headerLine);
    m_tooLongLine = opened.tooLongLine;
    m_readingNotes = opened.notes;
    for (const std::string& line : opened.columnLines)
        ListAddString(ListId::Vars, line);
    for (const std::string& message : opened.messages)
        MessageBox(message);
}

}  // namespace torv
