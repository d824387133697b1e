#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace torv {

// Called with the exit status once a run has reported: its files are
// committed and its lines written, and only the freeing of the table, the
// index and the results is left. A process may end there at once.
using BatchReported = std::function<void(int status)>;

// The whole batch command over the core: returns the exit status
// (0 done, 1 failed, 2 usage error).
int RunBatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
             const BatchReported& reported = {});

}  // namespace torv
