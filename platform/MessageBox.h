// Stands in for MessageBoxA as the window uses it: a modal box with one OK button, as an error
// box ("Error"), a warning box ("Warning") or the application-level error box (the application
// title). A box may carry details (what the cause said: "HTTP 404 Not Found"), shown under its
// text on request. Tests intercept the boxes: each is then recorded instead of shown.
#pragma once

#include <QString>
#include <functional>

namespace harvix {

enum class TMessageIcon { Error, Warning };

struct TMessageBoxRecord {
    QString Caption;
    TMessageIcon Icon;
    QString Text;
    // Empty when the box has no details.
    QString Detail = {};
};

// Receives every box instead of the user; an empty function shows boxes again.
using TMessageBoxInterceptor = std::function<void(const TMessageBoxRecord&)>;
void SetMessageBoxInterceptor(TMessageBoxInterceptor Interceptor);

// Shows a box and returns when it is closed. With HARVIX_MESSAGE_LOG set in the environment,
// the box is appended to that file as "caption|icon|text" instead, followed by "|detail" when
// it has details (line breaks in them become spaces), for a second process started by a test,
// which nobody can answer.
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

} // namespace harvix
