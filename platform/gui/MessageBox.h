// Stands in for MessageBoxA as the window uses it: a modal box with one OK button, as an error
// box ("Error"), a warning box ("Warning") or the application-level error box (the application
// title). A box may carry details (what the cause said: "HTTP 404 Not Found"), shown under its
// text on request. Tests intercept the boxes (PlatformTestHooks.h): each is then recorded instead
// of shown.
#pragma once

#include <QString>

namespace harvix::platform {

enum class TMessageIcon { Error, Warning };

struct TMessageBoxRecord {
    QString Caption;
    TMessageIcon Icon;
    QString Text;
    // Empty when the box has no details.
    QString Detail = {};
};

// Shows a box and returns when it is closed.
void ShowMessageBox(const QString& Caption, TMessageIcon Icon, const QString& Text,
                    const QString& Detail = {});

void ErrorBox(const QString& Text, const QString& Detail = {});
void WarningBox(const QString& Text);

// The box for a failure no handler caught: the application title as caption, the error icon,
// and the message with a full stop appended when its last character is above '.'.
void ApplicationErrorBox(const QString& Message);
QString ApplicationErrorText(const QString& Message);

// The application title shown in the application-level box.
inline constexpr const char* ApplicationTitle = "Harvix";

} // namespace harvix::platform
