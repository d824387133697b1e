#pragma once

#include <stdexcept>
#include <string>

namespace torv {

// A file could not be read or written; the text names the file and is
// Windows-1251, ready for a message box.
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace torv
