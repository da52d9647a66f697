// Work off the window's thread: the progress bar and Stop in the status bar, text going into
// Memo1 piece by piece so the window keeps painting, and Stop.
#include "MainWork.h"

#include "Glyphs.h"
#include "HandlerGuard.h"
#include "Language.h"
#include "StatusBar.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <filesystem>
#include <system_error>

namespace harvix::shell {
namespace {

constexpr int LinesPerBlock = 128;
// One turn of the pump stays well inside the 100 ms Stop must answer in.
constexpr qint64 SliceMs = 25;
constexpr std::size_t PieceBytes = 256 * 1024;

void RemoveFile(const QString& Path) {
    std::error_code Error;
    std::filesystem::remove(QFile::encodeName(Path).toStdString(), Error);
}

} // namespace

bool TReaderLink::event(QEvent* Event) {
    if (platform::TWindowMessageEvent::MessageOf(Event) == platform::WM_FILTER_ERROR) {
        if (!Abandoned && FWindow)
            RunGuarded(
                [&] { FWindow->WMFilterError(platform::TWindowMessageEvent::DetailOf(Event)); });
        return true;
    }
    return QObject::event(Event);
}

void AppendToView(QTextCursor& Cursor, std::string_view Text, int& LinesInBlock) {
    QString Piece = QString::fromUtf8(Text.data(), static_cast<qsizetype>(Text.size()));
    for (QChar& C : Piece) {
        if (C != u'\n')
            continue;
        if (++LinesInBlock < LinesPerBlock)
            C = QChar::LineSeparator;
        else
            LinesInBlock = 0; // insertText turns it into a block break
    }
    Cursor.insertText(Piece);
}

QTextBlock CopyViewText(QTextBlock Block, std::string& Out, std::size_t Budget) {
    std::size_t Copied = 0;
    for (; Block.isValid() && Copied < Budget; Block = Block.next()) {
        if (Block != Block.document()->begin())
            Out.push_back('\n');
        QString Text = Block.text();
        Text.replace(QChar::LineSeparator, QLatin1Char('\n'));
        const QByteArray Utf8 = Text.toUtf8();
        Out.append(Utf8.constData(), static_cast<std::size_t>(Utf8.size()));
        Copied += static_cast<std::size_t>(Text.size()) + 1;
    }
    return Block;
}

void TForm1::CreateWorkControls() {
    FWork = std::make_unique<TWork>();
    ProgressBar1 = new QProgressBar(StatusBar1);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 1000);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setFixedSize(150, 15);
    StopButton1 = new QToolButton(StatusBar1);
    StopButton1->setObjectName(QStringLiteral("StopButton1"));
    StopButton1->setIcon(GlyphIcon(static_cast<int>(TGlyph::Stop)));
    StopButton1->setToolTip(QStringLiteral("Stop"));
    StopButton1->setAutoRaise(true);
    StopButton1->setFixedSize(17, 17);
    StopButton1->setIconSize(QSize(13, 13));
    StopButton1->setFocusPolicy(Qt::NoFocus);
    StatusBar1->addPermanentWidget(ProgressBar1);
    StatusBar1->addPermanentWidget(StopButton1);
    ProgressBar1->hide();
    StopButton1->hide();
    connect(StopButton1, &QToolButton::clicked, this,
            [this] { RunGuarded([this] { StopWork(); }); });

    FWork->Pump = new QTimer(this);
    FWork->Pump->setSingleShot(true);
    FWork->Pump->setInterval(0);
    connect(FWork->Pump, &QTimer::timeout, this, [this] { RunGuarded([this] { PumpWork(); }); });
}

void TForm1::ShowWork(bool Visible) {
    if (Visible) {
        ProgressBar1->setRange(0, 0); // moving until the work reports how far it is
        ProgressBar1->setValue(0);
    }
    ProgressBar1->setVisible(Visible);
    StopButton1->setVisible(Visible);
}

bool TForm1::LoadRunning() const {
    return FWork && FWork->BatchRunning;
}

bool TForm1::ExtractRunning() const {
    return FWork && FWork->Extracting;
}

void TForm1::WorkEvent(QEvent* Event) {
    const auto* Task = static_cast<const sources::TTaskEvent*>(Event);
    const auto Matches = [&](const std::shared_ptr<sources::TBackgroundTask>& Current) {
        return Current && Current->Id() == Task->TaskId();
    };
    if (Task->Kind() == sources::TTaskEvent::TKind::Progress) {
        if (Matches(FWork->Load.Task) || Matches(FWork->ExtractTask)) {
            ProgressBar1->setRange(0, 1000);
            ProgressBar1->setValue(Task->Permille());
        }
        return;
    }
    if (Matches(FWork->ExtractTask)) {
        ExtractDone(!FWork->ExtractTask->Failed());
        return;
    }
    if (!Matches(FWork->Load.Task))
        return; // a task stopped earlier: its result is dropped
    const std::shared_ptr<sources::TLoadedText> Result = FWork->Load.Result;
    const bool Failed = FWork->Load.Task->Failed() || !Result->Loaded;
    const std::string Cause =
        Result->Error.empty() ? FWork->Load.Task->FailureDetail() : Result->Error;
    FWork->Load = {};
    if (Failed) {
        platform::ErrorBox(MsgOpenError, QString::fromStdString(Cause));
        if (!FWork->AppendNext)
            Memo1->clear();
        StatusBar1->SetPanelText(0, TxtIdle);
        OpenNextQueuedFile();
        return;
    }
    AppendText(std::move(Result->Text), true);
}

// The text of one file goes in after what the batch has loaded so far, separated by a line
// break. Big texts go in a piece per turn of the event loop; the file counts as loaded after
// the last piece.
void TForm1::AppendText(std::string Text, bool InPieces) {
    QTextDocument* Document = Memo1->document();
    if (!FWork->AppendNext) {
        Memo1->clear();
        FWork->LinesInBlock = 0;
    }
    Document->setUndoRedoEnabled(false);
    if (!Text.empty() && !Document->isEmpty()) {
        const QString Last = Document->lastBlock().text();
        if (!Last.isEmpty() && !Last.endsWith(QChar::LineSeparator)) {
            // The break goes in on its own: no copy of a big text to put it in front.
            QTextCursor Cursor(Document);
            Cursor.movePosition(QTextCursor::End);
            AppendToView(Cursor, "\n", FWork->LinesInBlock);
        }
    }
    FWork->Pending = std::move(Text);
    FWork->PendingPos = 0;
    FWork->Inserting = true;
    FWork->InPieces = InPieces && FWork->Pending.size() > InlineTextLimit;
    if (FWork->InPieces) {
        ProgressBar1->setRange(0, 1000);
        FWork->Pump->start();
        return;
    }
    PumpWork();
}

void TForm1::PumpWork() {
    if (FWork->Extracting && FWork->CopyBlock.isValid()) {
        QElapsedTimer Clock;
        Clock.start();
        while (FWork->CopyBlock.isValid() && Clock.elapsed() < SliceMs)
            FWork->CopyBlock = CopyViewText(FWork->CopyBlock, FWork->ExtractSource, PieceBytes);
        const auto Total = static_cast<double>(std::max(1, Memo1->document()->characterCount()));
        ProgressBar1->setValue(static_cast<int>(300 * FWork->ExtractSource.size() / Total));
        if (FWork->CopyBlock.isValid())
            FWork->Pump->start();
        else
            ExtractCopied();
        return;
    }
    if (!FWork->Inserting)
        return;
    std::string& Text = FWork->Pending;
    QTextCursor Cursor(Memo1->document());
    Cursor.movePosition(QTextCursor::End);
    Cursor.beginEditBlock();
    QElapsedTimer Clock;
    Clock.start();
    while (FWork->PendingPos < Text.size() && (!FWork->InPieces || Clock.elapsed() < SliceMs)) {
        std::size_t Count = std::min(PieceBytes, Text.size() - FWork->PendingPos);
        // Never between the bytes of one character.
        while (FWork->PendingPos + Count < Text.size() &&
               (Text[FWork->PendingPos + Count] & 0xC0) == 0x80)
            ++Count;
        AppendToView(Cursor, std::string_view(Text).substr(FWork->PendingPos, Count),
                     FWork->LinesInBlock);
        FWork->PendingPos += Count;
    }
    Cursor.endEditBlock();
    if (FWork->PendingPos < Text.size()) {
        ProgressBar1->setValue(static_cast<int>(1000.0 * static_cast<double>(FWork->PendingPos) /
                                                static_cast<double>(Text.size())));
        FWork->Pump->start();
        return;
    }
    FWork->Inserting = false;
    std::string().swap(Text);
    Memo1->document()->setUndoRedoEnabled(true);
    Memo1->moveCursor(QTextCursor::Start);
    FileLoaded(FWork->Current.Path, FWork->Current.DeleteAfter);
}

void TForm1::StopWork() {
    if (LoadRunning())
        StopLoad();
    if (ExtractRunning())
        CancelExtract();
    // A download is asked to end as the hidden Stop button always did.
    if (CurrentDownload && CurrentDownload->isRunning())
        CurrentDownload->requestInterruption();
}

void TForm1::StopLoad() {
    TWork& Work = *FWork;
    if (Work.Load.Task) {
        Work.Load.Task->Stop();
        Work.Load = {};
    }
    const bool ReaderOwnsFile = Work.Reader != nullptr;
    if (Work.Reader) {
        // The filter cannot be interrupted inside its call: the read is left to end on its own,
        // keeping its stream, and nothing of it reaches the window.
        Work.Reader->Abandoned = true;
        Work.Reader->Orphan = std::move(DocumentStream);
        Work.Reader = nullptr;
    }
    if (CurrentFilter)
        CurrentFilter->requestInterruption();
    CurrentFilter = nullptr;
    // Downloaded pages are removed whatever happens to them.
    if (Work.Current.DeleteAfter && !ReaderOwnsFile)
        RemoveFile(Work.Current.Path);
    for (const TQueuedFile& File : Work.Queue)
        if (File.DeleteAfter)
            RemoveFile(File.Path);
    Work.Queue.clear();
    Work.Current = {};
    Work.Pump->stop();
    Work.Inserting = false;
    std::string().swap(Work.Pending);
    Work.BatchRunning = false;
    Work.AppendNext = false;
    Memo1->clear();
    Memo1->document()->setUndoRedoEnabled(true);
    ClearResults();
    if (Work.BatchBusy) {
        Work.BatchBusy = false;
        EndBusy();
    }
    ShowWork(ExtractRunning());
    StatusBar1->SetPanelText(0, TxtIdle);
    UpdateExtractButton();
}

} // namespace harvix::shell
