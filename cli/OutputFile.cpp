/*
 * Turns a failed atomic write into one line on err and a false result.
 */
#include "OutputFile.h"

#include <ostream>

#include "core/files/AtomicWrite.h"
#include "core/files/SafeWriteError.h"

namespace torv {

bool WriteOutput(const std::string& path, std::string_view bytes, std::ostream& err)
{
    // Only SafeWriteError becomes false; an exception of another type passes to the caller.
    try {
        WriteFileAtomically(path, bytes);
        return true;
    } catch (const SafeWriteError& error) {
        err << "torv: cannot write " << path << ": " << error.code().message() << '\n';
        return false;
    }
}

}  // namespace torv
