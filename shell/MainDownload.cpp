// Open Webpage: the address box, the download worker and its completion.
#include "DownloadThread.h"
#include "HandlerGuard.h"
#include "Language.h"
#include "Main.h"
#include "MessageBox.h"
#include "NormalizeUrl.h"
#include "StatusBar.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>

namespace harvix::shell {

void TForm1::ToolButton3Click() {
    // Not trimmed: an address box of blanks goes on and fails as an address.
    if (Edit1->text().isEmpty()) {
        platform::ErrorBox(MsgEnterAddress);
        Edit1->setFocus();
        return;
    }
    Memo1->clear();
    ClearResults();
    // The user sees the address that is fetched.
    Edit1->setText(QString::fromStdString(sources::NormalizeUrl(Edit1->text().toStdString())));
    StartDownload(Edit1->text());
}

void TForm1::StartDownload(const QString& Url) {
    BeginBusy();
    StatusBar1->SetPanelText(0, TxtDownloading);
    auto* Worker = new sources::TDownloadThread(true, platform::TWindowHandle(this));
    CurrentDownload = Worker;
    Worker->Url = Url.toStdString();
    Worker->SetFreeOnTerminate(true);
    // The window may be gone by the time the worker ends.
    Worker->OnTerminate = [Window = QPointer<TForm1>(this)](sources::TWorkerThread* Sender) {
        if (Window)
            RunGuarded([&] { Window->DownloadDone(Sender); });
    };
    Worker->Resume();
}

void TForm1::DownloadDone(sources::TWorkerThread* Sender) {
    EndBusy();
    StatusBar1->SetPanelText(0, TxtIdle);
    const auto* Worker = dynamic_cast<const sources::TDownloadThread*>(Sender);
    const QString FileName = Worker ? QString::fromStdString(Worker->FileName) : QString();
    // The worker frees itself once this returns; nothing may reach it afterwards.
    if (CurrentDownload == Sender)
        CurrentDownload = nullptr;
    // A path that names no file (the fetch failed) is passed over without a message.
    OpenInputFile(FileName, true);
}

// The cause's own words go to the box's details, under the unchanged text.
void TForm1::WMDownloadError(const QString& Detail) {
    platform::ErrorBox(MsgWebpageError, Detail);
}

void TForm1::WMSslMissing(const QString& Detail) {
    platform::ErrorBox(MsgSslMissing, Detail);
}

} // namespace harvix::shell
