#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace torv {

// The whole batch command over the core: returns the exit status
// (0 done, 1 failed, 2 usage error).
int RunBatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace torv
