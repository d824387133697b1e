/*
 * Handles the form's simple events: members are changed first, then UpdateData(false) shows them,
 * while UpdateData(true) fetches what the user typed. Picked variables become text tokens that are
 * turned back into column indexes when a run is requested.
 */
#include "CTORV_SiView.h"

#include "core/model/FormatNumber.h"
#include "core/model/Texts.h"

namespace torv {


void CTORV_SiView::OnInitialUpdate()
{
    m_strValue = "1.0";
    m_bInverse = 0;
    m_nPick = 0;
    m_bNumbers = 0;
    UpdateData(false);
    UpdateData(false);  // the base form view writes the form once more
}

void CTORV_SiView::OnCloseTable()
{
    // Only the form is reset; m_tablePath and the working state keep their contents.
    ListResetContent(ListId::Vars);
    ListResetContent(ListId::Result);
    m_strStatus.clear();
    m_strMask.clear();
    m_strTarget.clear();
    m_strValue = "1.0";
    ProgressSetPos(0);
    UpdateData(false);
}

void CTORV_SiView::OnSelchangeVariables(int selectedLine)
{
    UpdateData(true);
    if (selectedLine < 0)
        return;
    std::string token = "X";
    token += FormatNumber(selectedLine + 1, 32);
    token += ';';
    if (m_nPick == 1)
        m_strMask += token;
    else if (m_nPick == 0)
        m_strTarget += token;
    UpdateData(false);
}

void CTORV_SiView::OnClear()
{
    UpdateData(true);
    if (m_nPick == 1)
        m_strMask.clear();
    else if (m_nPick == 0)
        m_strTarget.clear();
    UpdateData(false);
}

void CTORV_SiView::OnInverse()
{
    m_bInverse = m_bInverse == 1 ? 0 : 1;
    UpdateData(false);
}

void CTORV_SiView::OnNumbers()
{
    m_bNumbers = m_bNumbers == 1 ? 0 : 1;
    UpdateData(false);
}

// Typing into the target and mask fields is undone at once.
void CTORV_SiView::OnChangeTargetOrMask() { UpdateData(false); }

// Keeps m_strValue current, so that a later UpdateData(false), as in OnInverse, does not put back
// older text.
void CTORV_SiView::OnChangeValue() { UpdateData(true); }

void CTORV_SiView::OnChangeStatus() { UpdateData(true); }

void CTORV_SiView::OnHelpTopics() { m_host.ShowHelp(Texts::HelpText()); }

}  // namespace torv
