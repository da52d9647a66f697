/*
 * Routes every box through ShowMessageBox. It hands the box to an installed interceptor if there
 * is one; otherwise it appends the box to the file named by HARVIX_MESSAGE_LOG when that is set.
 * Only if neither applies does it open a modal Qt dialog with a single OK button over the active
 * window. ErrorBox, WarningBox and ApplicationErrorBox only fix the caption and the icon.
 */
#include "MessageBox.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>

namespace harvix {

namespace {

TMessageBoxInterceptor& Interceptor() {
    static TMessageBoxInterceptor Instance;
    return Instance;
}

// Any non-empty HARVIX_MESSAGE_LOG makes this return true and so suppresses the dialog. The line
// written is caption|error-or-warning|text.
bool LogToFile(const TMessageBoxRecord& Box) {
    const QByteArray LogPath = qgetenv("HARVIX_MESSAGE_LOG");
    if (LogPath.isEmpty())
        return false;
    QFile Log(QString::fromLocal8Bit(LogPath));
    if (Log.open(QIODevice::Append | QIODevice::Text)) {
        const char* Icon = Box.Icon == TMessageIcon::Error ? "error" : "warning";
        Log.write(
            QStringLiteral("%1|%2|%3\n").arg(Box.Caption, QLatin1String(Icon), Box.Text).toUtf8());
    }
    return true;
}

} // namespace

void SetMessageBoxInterceptor(TMessageBoxInterceptor NewInterceptor) {
    Interceptor() = std::move(NewInterceptor);
}

void ShowMessageBox(const QString& Caption, TMessageIcon Icon, const QString& Text) {
    const TMessageBoxRecord Box{Caption, Icon, Text};
    if (Interceptor()) {
        Interceptor()(Box);
        return;
    }
    if (LogToFile(Box))
        return;
    QMessageBox Dialog(Icon == TMessageIcon::Error ? QMessageBox::Critical : QMessageBox::Warning,
                       Caption, Text, QMessageBox::Ok, QApplication::activeWindow());
    Dialog.exec();
}

void ErrorBox(const QString& Text) {
    ShowMessageBox(QStringLiteral("Error"), TMessageIcon::Error, Text);
}

void WarningBox(const QString& Text) {
    ShowMessageBox(QStringLiteral("Warning"), TMessageIcon::Warning, Text);
}

QString ApplicationErrorText(const QString& Message) {
    // Compares the last UTF-16 unit with '.'. For example, "Disk full" ends in 'l', which is above
    // '.', and becomes "Disk full."; "Done." is returned as is, and an empty message is unchanged.
    if (!Message.isEmpty() && Message.back().unicode() > u'.')
        return Message + QLatin1Char('.');
    return Message;
}

void ApplicationErrorBox(const QString& Message) {
    ShowMessageBox(QString::fromLatin1(ApplicationTitle), TMessageIcon::Error,
                   ApplicationErrorText(Message));
}

} // namespace harvix
