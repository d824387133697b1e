/*
 * Asks the X server for the Caps Lock and Num Lock indicators through Xkb; in a build without X11,
 * or when Qt runs on another platform, the state comes back with its defaults, known being false.
 */
#include "app/LockKeys.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#ifdef TORV_HAVE_X11
// Last: the X11 headers define macros that clash with Qt's names.
#include <X11/XKBlib.h>
#endif

LockKeyState CurrentLockKeys()
{
    LockKeyState state;
#ifdef TORV_HAVE_X11
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (display == nullptr)
        return state;
    const auto ask = [display](const char* name, bool& on) {
        int index = 0;
        Bool lit = False;
        const bool answered =
            XkbGetNamedIndicator(display, XInternAtom(display, name, False), &index, &lit, nullptr, nullptr);
        on = answered && lit;
        return answered;
    };
    const bool caps = ask("Caps Lock", state.capsLock);
    const bool num = ask("Num Lock", state.numLock);
    // One answered indicator is enough; the other then reads as off.
    state.known = caps || num;
#endif
    return state;
}
