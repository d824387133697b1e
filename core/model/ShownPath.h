#pragma once

#include <string>

namespace torv {

// The text by which a file system path is shown and written: absolute and
// lexically normal, in Windows-1251 ("?" for what it cannot hold). It only
// names the file; the file itself is always opened by its own path, since
// "a/link/.." and the "?" spelling may name another file. A path that has
// no absolute form here (the working folder is deeper than an absolute path
// may be) is shown as given.
std::string ShownPath(const std::string& path);

}  // namespace torv
