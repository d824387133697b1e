#pragma once

namespace torv {

// Whether Caps Lock and Num Lock are on; both off where the window system
// does not tell.
struct LockKeyState {
    bool capsLock = false;
    bool numLock = false;
};

LockKeyState CurrentLockKeys();

}  // namespace torv
