// Several files into Memo1: the queue of files read in turn, files dropped on the window, and
// the end of a batch.
#include "HandlerGuard.h"
#include "Language.h"
#include "MainWork.h"
#include "MessageBox.h"
#include "StatusBar.h"

#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QUrl>
#include <exception>
#include <filesystem>
#include <system_error>

namespace harvix::shell {
namespace {

// The local files a drag carries, or nothing when it carries anything else (text, web links).
QStringList LocalFilesOf(const QMimeData* Data) {
    QStringList Files;
    if (!Data || !Data->hasUrls())
        return Files;
    for (const QUrl& Url : Data->urls()) {
        if (!Url.isLocalFile())
            return {};
        Files << Url.toLocalFile();
    }
    return Files;
}

} // namespace

void TForm1::OpenFiles(const QStringList& Paths) {
    if (Paths.isEmpty())
        return;
    // While busy they wait their turn, after what is being loaded.
    const bool Busy = LoadRunning() || (CurrentDownload && CurrentDownload->isRunning());
    if (!Busy)
        FWork->AppendNext = false;
    for (const QString& Path : Paths)
        FWork->Queue.push_back({Path, false});
    if (!Busy)
        OpenNextQueuedFile();
}

void TForm1::OpenNextQueuedFile() {
    TWork& Work = *FWork;
    Work.BatchRunning = true;
    Work.Draining = true;
    while (!Work.Queue.empty()) {
        const TQueuedFile File = Work.Queue.front();
        Work.Queue.pop_front();
        bool Later = false;
        try {
            Later = OpenOneFile(File.Path, File.DeleteAfter);
        } catch (const std::exception& Failure) {
            // Only this file's opening is abandoned; the others still load.
            platform::ApplicationErrorBox(QString::fromUtf8(Failure.what()));
        }
        if (Later || !Work.BatchRunning) {
            Work.Draining = false;
            return; // goes on when this file is in, or was stopped meanwhile
        }
    }
    Work.Draining = false;
    FinishBatch();
}

void TForm1::FileLoaded(const QString& Path, bool DeleteAfter) {
    // A downloaded page is removed once its text is in.
    if (DeleteAfter && QFileInfo::exists(Path)) {
        std::error_code Error;
        std::filesystem::remove(QFile::encodeName(Path).toStdString(), Error);
    }
    FWork->Current = {};
    FWork->AppendNext = !Memo1->document()->isEmpty();
    StatusBar1->SetPanelText(0, TxtIdle);
    if (FWork->Draining)
        return; // loaded at once: the queue goes on where it was taken from
    if (FWork->BatchRunning)
        OpenNextQueuedFile();
    else
        FinishBatch();
}

void TForm1::FinishBatch() {
    TWork& Work = *FWork;
    Work.BatchRunning = false;
    ShowWork(ExtractRunning());
    if (Work.BatchBusy) {
        Work.BatchBusy = false;
        EndBusy();
        StatusBar1->SetPanelText(0, TxtIdle);
    }
    UpdateExtractButton();
}

// Files dropped from a file manager open as if chosen in Open; other drops (text) go on to the
// control under the pointer.
bool TForm1::DropFiles(QEvent* Event) {
    switch (Event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* Drag = static_cast<QDragMoveEvent*>(Event);
        if (LocalFilesOf(Drag->mimeData()).isEmpty())
            return false;
        Drag->setDropAction(Qt::CopyAction);
        Drag->accept();
        return true;
    }
    case QEvent::Drop: {
        auto* Drop = static_cast<QDropEvent*>(Event);
        const QStringList Files = LocalFilesOf(Drop->mimeData());
        if (Files.isEmpty())
            return false;
        Drop->setDropAction(Qt::CopyAction);
        Drop->accept();
        OpenFiles(Files);
        return true;
    }
    default:
        return false;
    }
}

} // namespace harvix::shell
