#include "LockKeys.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#ifdef TORV_HAVE_X11
// Last: the X11 headers define macros that clash with Qt's names.
#include <X11/XKBlib.h>
#include <X11/keysym.h>
#endif

namespace torv {

LockKeyState CurrentLockKeys()
{
    LockKeyState state;
#ifdef TORV_HAVE_X11
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (display == nullptr)
        return state;
    XkbStateRec keyboard;
    if (XkbGetState(display, XkbUseCoreKbd, &keyboard) != Success)
        return state;
    // Num Lock is whichever modifier the keyboard map gives its key.
    const unsigned numLockMask = XkbKeysymToModifiers(display, XK_Num_Lock);
    state.capsLock = (keyboard.locked_mods & LockMask) != 0;
    state.numLock = numLockMask != 0 && (keyboard.locked_mods & numLockMask) != 0;
#endif
    return state;
}

}  // namespace torv
