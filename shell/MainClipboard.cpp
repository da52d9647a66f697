// The window's part in the clipboard: Paste follows whether the clipboard offers text from
// start to exit, Paste and the two copy buttons.
#include "HandlerGuard.h"
#include "Main.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QToolButton>

namespace harvix::shell {

void TForm1::JoinClipboard() {
    ClipboardHasText = false;
    QClipboard* Clipboard = QGuiApplication::clipboard();
    FClipboardLink = connect(Clipboard, &QClipboard::dataChanged, this,
                             [this] { RunGuarded([this] { WMDrawClipboard(); }); });
    // Joining tells the window the clipboard's present content at once.
    WMDrawClipboard();
}

void TForm1::LeaveClipboard() {
    disconnect(FClipboardLink);
}

void TForm1::WMDrawClipboard() {
    const QMimeData* Data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    // Whether or not the window is busy: Paste may become enabled during a busy period.
    ClipboardHasText = Data && Data->hasText();
    ToolButton8->setEnabled(ClipboardHasText);
}

void TForm1::ToolButton8Click() {
    Memo1->clear();
    ClearResults();
    Memo1->paste();
    UpdateExtractButton();
}

void TForm1::ToolButton4Click() {
    QGuiApplication::clipboard()->setText(Memo2->toPlainText());
}

void TForm1::ToolButton5Click() {
    QGuiApplication::clipboard()->setText(Memo3->toPlainText());
}

} // namespace harvix::shell
