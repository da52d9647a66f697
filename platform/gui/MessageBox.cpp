/*
 * Shows modal message boxes with Qt, unless a test interceptor is set or the environment variable
 * named MessageLogVariable names a log file. ShowMessageBox tries those in that order: the
 * interceptor gets the record, the log gets one appended line per box, and otherwise a QMessageBox
 * opens over the active window. ErrorBox, WarningBox and ApplicationErrorBox fix the caption and
 * icon and go through ShowMessageBox.
 */
#include "MessageBox.h"

#include "PlatformTestHooks.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>

namespace harvix::platform {

namespace {

TMessageBoxInterceptor& Interceptor() {
    static TMessageBoxInterceptor Instance;
    return Instance;
}

bool LogToFile(const TMessageBoxRecord& Box) {
    const QByteArray LogPath = qgetenv(MessageLogVariable);
    if (LogPath.isEmpty())
        return false;
    QFile Log(QString::fromLocal8Bit(LogPath));
    if (Log.open(QIODevice::Append | QIODevice::Text)) {
        const char* Icon = Box.Icon == TMessageIcon::Error ? "error" : "warning";
        // One line per box, for example "Error|error|Download failed|HTTP 404 Not Found". Line
        // breaks in the details become spaces so that the line stays whole.
        QString Line = QStringLiteral("%1|%2|%3").arg(Box.Caption, QLatin1String(Icon), Box.Text);
        if (!Box.Detail.isEmpty()) {
            QString Detail = Box.Detail;
            Detail.replace(QLatin1Char('\r'), QLatin1Char(' '))
                .replace(QLatin1Char('\n'), QLatin1Char(' '));
            Line += QLatin1Char('|') + Detail;
        }
        Log.write((Line + QLatin1Char('\n')).toUtf8());
    }
    // Returns true even when the file could not be opened, so a set variable always keeps the
    // dialog from showing.
    return true;
}

} // namespace

void SetMessageBoxInterceptor(TMessageBoxInterceptor NewInterceptor) {
    Interceptor() = std::move(NewInterceptor);
}

void ShowMessageBox(const QString& Caption, TMessageIcon Icon, const QString& Text,
                    const QString& Detail) {
    const TMessageBoxRecord Box{Caption, Icon, Text, Detail};
    if (Interceptor()) {
        Interceptor()(Box);
        return;
    }
    if (LogToFile(Box))
        return;
    QMessageBox Dialog(Icon == TMessageIcon::Error ? QMessageBox::Critical : QMessageBox::Warning,
                       Caption, Text, QMessageBox::Ok, QApplication::activeWindow());
    if (!Detail.isEmpty())
        Dialog.setDetailedText(Detail);
    Dialog.exec();
}

void ErrorBox(const QString& Text, const QString& Detail) {
    ShowMessageBox(QStringLiteral("Error"), TMessageIcon::Error, Text, Detail);
}

void WarningBox(const QString& Text) {
    ShowMessageBox(QStringLiteral("Warning"), TMessageIcon::Warning, Text);
}

QString ApplicationErrorText(const QString& Message) {
    // u'.' is 0x2E, so "Not found" becomes "Not found.", while "Done." and "Failed!" ('!' is 0x21)
    // stay as they are.
    if (!Message.isEmpty() && Message.back().unicode() > u'.')
        return Message + QLatin1Char('.');
    return Message;
}

void ApplicationErrorBox(const QString& Message) {
    ShowMessageBox(QString::fromLatin1(ApplicationTitle), TMessageIcon::Error,
                   ApplicationErrorText(Message));
}

} // namespace harvix::platform
