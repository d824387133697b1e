#pragma once

#include <string>

#include "BatchOptions.h"
#include "core/run/ResultFilesFault.h"

namespace torv {

// What a command will write, checked before it reads or writes anything.
struct OutputCheck {
    std::string text;     // empty when every output may be written
    bool usage = false;   // two names of one file: a usage error (exit 2); otherwise a fault (exit 1)
};

// No output may name an input or another output, by the file it reaches
// (device and inode where it exists, its normalised path otherwise), and
// the folder of every named output must exist, be a folder and take new
// files. The table's own folder is left to the writing of the result files.
OutputCheck CheckOutputs(const BatchOptions& options);

// Why the run's result files could not be put in their place, in words:
// the folder, or a name there that is no writable regular file, or the
// table itself.
std::string ResultFilesFaultText(const ResultFilesFault& fault);

}  // namespace torv
