/*
 * Reads and sets the XKB audible-bell control on the X11 display of the running Qt application.
 * SystemBeep and SetSystemBeep each check their own member of the test seam first and use it
 * instead of X11 when it is set. With no application, or a platform other than X11, the read
 * reports true and the write does nothing.
 */
#include "BeepSwitch.h"

#include "PlatformTestHooks.h"

#include <QGuiApplication>
#include <X11/XKBlib.h>

namespace harvix::platform {

namespace {

TBeepSwitchSeam& Seam() {
    static TBeepSwitchSeam Instance;
    return Instance;
}

Display* X11Display() {
    auto* App = qGuiApp;
    if (!App)
        return nullptr;
    // Null on platforms other than X11.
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
    // The enabled controls come only with a controls request; a keyboard description asked
    // for with the controls mask alone leaves them unread.
    XkbDescPtr Keyboard = XkbAllocKeyboard();
    if (!Keyboard)
        return true;
    bool On = true;
    // When the request fails or returns no controls, On stays true.
    if (XkbGetControls(X, XkbAllControlsMask, Keyboard) == Success && Keyboard->ctrls)
        On = (Keyboard->ctrls->enabled_ctrls & XkbAudibleBellMask) != 0;
    // True frees the description itself along with its components.
    XkbFreeKeyboard(Keyboard, XkbAllComponentsMask, True);
    return On;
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
    // Sends the buffered request at once, since no reply is waited for.
    XFlush(X);
}

} // namespace harvix::platform
