/*
 * Reads and sets whether the X11 keyboard bell is enabled, through the XKB controls of the core
 * keyboard, unless a test seam is installed. The seam's Get and Set are checked separately, so a
 * seam with one of them empty leaves that call on the real system. Without a Qt GUI application or
 * an X11 display, reading reports true and setting does nothing.
 */
#include "BeepSwitch.h"

#include "PlatformTestHooks.h"

#include <QGuiApplication>
#include <X11/XKBlib.h>

namespace harvix {

namespace {

TBeepSwitchSeam& Seam() {
    static TBeepSwitchSeam Instance;
    return Instance;
}

Display* X11Display() {
    auto* App = qGuiApp;
    if (!App)
        return nullptr;
    auto* X11 = App->nativeInterface<QNativeInterface::QX11Application>();
    return X11 ? X11->display() : nullptr;
}

} // namespace

void SetBeepSwitchSeam(TBeepSwitchSeam NewSeam) {
    Seam() = std::move(NewSeam);
}

bool SystemBeep() {
    if (Seam().Get)
        return Seam().Get();
    Display* X = X11Display();
    if (!X)
        return true;
    unsigned int Enabled = 0;
    XkbDescPtr Keyboard = XkbGetKeyboard(X, XkbControlsMask, XkbUseCoreKbd);
    if (!Keyboard)
        return true;
    if (Keyboard->ctrls)
        Enabled = Keyboard->ctrls->enabled_ctrls;
    XkbFreeKeyboard(Keyboard, XkbControlsMask, True);
    return (Enabled & XkbAudibleBellMask) != 0;
}

void SetSystemBeep(bool On) {
    if (Seam().Set) {
        Seam().Set(On);
        return;
    }
    Display* X = X11Display();
    if (!X)
        return;
    XkbChangeEnabledControls(X, XkbUseCoreKbd, XkbAudibleBellMask, On ? XkbAudibleBellMask : 0);
    // XFlush sends the change to the server now instead of leaving it queued.
    XFlush(X);
}

} // namespace harvix
