#pragma once

// Whether Caps Lock and Num Lock are on, where the window system tells.
struct LockKeyState {
    bool known = false;
    bool capsLock = false;
    bool numLock = false;
};

LockKeyState CurrentLockKeys();
