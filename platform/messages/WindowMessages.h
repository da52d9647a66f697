// Stands in for PostMessageA from a worker to the main window: a posted Qt event whose type
// carries the message value, handled later by the window's event loop. A message may carry
// the cause's own words (an HTTP status, a system error text) for the details of its box.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QString>

namespace harvix::platform {

inline constexpr int WM_USER = 0x400;
inline constexpr int WM_DOWNLOAD_ERROR = WM_USER + 5; // 0x405
inline constexpr int WM_SSL_MISSING = WM_USER + 6;    // 0x406
inline constexpr int WM_FILTER_ERROR = WM_USER + 11;  // 0x40B

// The window a worker reports to; may go away before the worker does.
using TWindowHandle = QPointer<QObject>;

class TWindowMessageEvent final : public QEvent {
public:
    static constexpr int BaseType = QEvent::User;
    explicit TWindowMessageEvent(int Message, QString Detail = {})
        : QEvent(static_cast<QEvent::Type>(BaseType + Message)), FMessage(Message),
          FDetail(std::move(Detail)) {}
    int Message() const { return FMessage; }
    const QString& Detail() const { return FDetail; }

    // The message value of an event, or 0 when it is no window message.
    static int MessageOf(const QEvent* Event) {
        const auto* Posted = dynamic_cast<const TWindowMessageEvent*>(Event);
        return Posted ? Posted->Message() : 0;
    }
    // The detail a window message carries; empty for any other event.
    static QString DetailOf(const QEvent* Event) {
        const auto* Posted = dynamic_cast<const TWindowMessageEvent*>(Event);
        return Posted ? Posted->Detail() : QString();
    }

private:
    int FMessage;
    QString FDetail;
};

// Thread-safe, never blocks; lost silently when the window no longer exists.
inline void PostWindowMessage(const TWindowHandle& Window, int Message, QString Detail = {}) {
    if (QObject* Target = Window.data())
        QCoreApplication::postEvent(Target, new TWindowMessageEvent(Message, std::move(Detail)));
}

} // namespace harvix::platform
