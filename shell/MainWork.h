// The state of the window's work in progress: the batch of files being loaded, the text going
// into Memo1 piece by piece, and a background Extract. Window thread only.
#pragma once

#include "BackgroundTask.h"
#include "Main.h"
#include "TextLoadTask.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTextBlock>
#include <deque>
#include <memory>
#include <string>

class QTimer;

namespace harvix::shell {

struct TQueuedFile {
    QString Path;
    bool DeleteAfter = false;
};

// Stands between a document reader and the window: its failure message reaches the window only
// while the read is wanted. A read abandoned by Stop keeps its stream here until it ends.
class TReaderLink final : public QObject {
public:
    explicit TReaderLink(TForm1* Window) : FWindow(Window) {}
    bool Abandoned = false;
    std::unique_ptr<sources::TMemoryStream> Orphan;

protected:
    bool event(QEvent* Event) override;

private:
    QPointer<TForm1> FWindow;
};

struct TExtractResult {
    QString List;
    QString Outlook;
    int Count = 0;
};

struct TForm1::TWork {
    // Loading: files read in turn into Memo1.
    std::deque<TQueuedFile> Queue;
    bool BatchRunning = false; // from the first file of a batch to the end of its last
    bool BatchBusy = false;    // BeginBusy was called for this batch
    bool AppendNext = false;   // Memo1 holds text of this batch; the next text follows it
    bool Draining = false;     // the queue is being worked through on the stack
    TQueuedFile Current;       // the file being read off the window's thread
    sources::TTextLoad Load;   // its plain read, or the decoding of a document's text
    QPointer<TReaderLink> Reader;

    // Text going into Memo1, a piece per turn of the event loop.
    std::string Pending;
    std::size_t PendingPos = 0;
    bool Inserting = false;
    bool InPieces = false; // one piece per turn of the event loop, else all at once
    int LinesInBlock = 0;

    // Extract off the window's thread: Memo1 copied piece by piece, then the engine.
    bool Extracting = false;
    QTextBlock CopyBlock;
    std::string ExtractSource;
    std::shared_ptr<sources::TBackgroundTask> ExtractTask;
    std::shared_ptr<TExtractResult> ExtractResult;
    QMetaObject::Connection EditWatch;

    QTimer* Pump = nullptr;
};

// Texts up to this size are loaded and extracted at once: they take a few milliseconds.
inline constexpr std::size_t InlineTextLimit = 1 << 20;

// UTF-8 text appended at the end of a view. Lines are joined by line separators into blocks of
// up to LinesPerBlock lines: a block of its own per line costs the view some 450 bytes a line
// (block, fragments and a text layout each), several times the text of a short line.
void AppendToView(QTextCursor& Cursor, std::string_view Text, int& LinesInBlock);

// The view's text as UTF-8 with LF line breaks, from Block on, until about Budget characters
// have been copied; returns the block to go on with (invalid at the end).
QTextBlock CopyViewText(QTextBlock Block, std::string& Out, std::size_t Budget);

} // namespace harvix::shell
