#pragma once

#include <string>
#include <vector>

namespace torv {

// What the progress bar holds: its range, its step and its position.
struct ProgressState {
    int lower = 0;
    int upper = 100;
    int step = 10;
    int pos = 0;
};

// The members of the main form through which the fields reach the
// computation and its texts reach the form. Texts are Windows-1251.
struct ViewState {
    ProgressState m_progress;
    std::vector<std::string> m_listResult;
    std::vector<std::string> m_listVars;
    int m_nPick = -1;
    std::string m_strStatus;
    std::string m_strValue;
    std::string m_strTarget;
    std::string m_strMask;
    std::string m_strFileName;
    std::string m_strPathName;
    int m_bNumbers = 0;
    int m_bInverse = 0;
};

}  // namespace torv
