#pragma once

#include <iosfwd>
#include <string>

#include "ViewHost.h"

namespace torv {

// The batch command's window: message boxes go to a stream as UTF-8 lines
// at once, the open dialog answers with the table path exactly as given on
// the command line, and there is nothing to refresh.
class CBatchHost : public CViewHost {
public:
    CBatchHost(std::ostream& messages, std::string pathName, std::string fileName);

    void UpdateData(ViewState&, bool) override {}
    void MessageBox(const std::string& text) override;
    bool ChooseTableFile(std::string& pathName, std::string& fileName) override;

private:
    std::ostream& m_messages;
    std::string m_pathName;
    std::string m_fileName;
};

}  // namespace torv
