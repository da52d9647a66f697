// Stands in for PostMessageA from a worker to the main window: a posted Qt event whose type
// carries the message value, handled later by the window's event loop.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>

namespace harvix {

inline constexpr int WM_USER = 0x400;
inline constexpr int WM_DOWNLOAD_ERROR = WM_USER + 5; // 0x405
inline constexpr int WM_SSL_MISSING = WM_USER + 6;    // 0x406
inline constexpr int WM_FILTER_ERROR = WM_USER + 11;  // 0x40B

// The window a worker reports to; may go away before the worker does.
using TWindowHandle = QPointer<QObject>;

class TWindowMessageEvent final : public QEvent {
public:
    static constexpr int BaseType = QEvent::User;
    explicit TWindowMessageEvent(int Message)
        : QEvent(static_cast<QEvent::Type>(BaseType + Message)), FMessage(Message) {}
    int Message() const { return FMessage; }

    // The message value of an event, or 0 when it is no window message.
    static int MessageOf(const QEvent* Event) {
        const auto* Posted = dynamic_cast<const TWindowMessageEvent*>(Event);
        return Posted ? Posted->Message() : 0;
    }

private:
    int FMessage;
};

// Thread-safe, never blocks; lost silently when the window no longer exists.
inline void PostWindowMessage(const TWindowHandle& Window, int Message) {
    if (QObject* Target = Window.data())
        QCoreApplication::postEvent(Target, new TWindowMessageEvent(Message));
}

} // namespace harvix
