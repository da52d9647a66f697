// Extract: at once for a small text; for a big one, Memo1 is copied piece by piece and the
// engine runs off the window's thread, with only Extract disabled meanwhile.
#include "HandlerGuard.h"
#include "Harvix.h"
#include "Language.h"
#include "Lines.h"
#include "MainWork.h"
#include "MessageBox.h"
#include "StatusBar.h"

#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <cstdint>
#include <exception>
#include <limits>
#include <stdexcept>
#include <string_view>

namespace harvix::shell {
namespace {

// The engine's texts break lines with CR LF; the views hold LF.
QString ViewText(const std::u16string& Text) {
    // A lone CR or LF passes through unchanged; only CR LF pairs become one LF, so "a\r\nb" turns
    // into "a\nb".
    QString Result = QString::fromStdU16String(Text);
    Result.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return Result;
}

// Read by logical lines: a line is never cut where the view happens to wrap it.
void RunEngine(const std::string& Source, TExtractResult& Result) {
    // Lines views Source without copying it, so Source must outlive both Lines and Engine; each
    // caller keeps it alive until RunEngine returns.
    const engine::TTextLines Lines{std::string_view(Source)};
    engine::THarvix Engine(Lines);
    Result.List = ViewText(Engine.GetListText());
    Result.Outlook = ViewText(Engine.GetOutlookText());
    Result.Count = Engine.Count();
}

bool HoldsLine(const QPlainTextEdit* View) {
    return !View->document()->isEmpty();
}

} // namespace

void TForm1::ToolButton1Click() {
    // A click while a background Extract runs does nothing, so it can never start a second one
    // over the first.
    if (ExtractRunning())
        return;
    ClearResults();
    StatusBar1->SetPanelText(0, TxtExtracting);
    QTextDocument* Document = Memo1->document();
    // Only a text with more characters than InlineTextLimit goes off the window's thread; anything
    // at or under it runs here and blocks the window until done.
    if (static_cast<std::size_t>(Document->characterCount()) > InlineTextLimit) {
        StartBackgroundExtract();
        return;
    }
    auto Result = std::make_shared<TExtractResult>();
    {
        std::string Source;
        // The maximum limit copies the whole document in one call, from its first block to its
        // last.
        CopyViewText(Document->begin(), Source, std::numeric_limits<std::size_t>::max());
        RunEngine(Source, *Result);
    }
    // Extracting is still false here, so ExtractDone takes the at-once path and does not re-enable
    // Extract, which was never disabled.
    FWork->ExtractResult = std::move(Result);
    ExtractDone(true);
}

void TForm1::StartBackgroundExtract() {
    TWork& Work = *FWork;
    Work.Extracting = true;
    ToolButton1->setEnabled(false);
    ShowWork(true);
    ProgressBar1->setRange(0, 1000);
    Work.ExtractSource.clear();
    Work.ExtractSource.reserve(static_cast<std::size_t>(Memo1->document()->characterCount()));
    Work.CopyBlock = Memo1->document()->begin();
    // Any edit of the source makes the result meaningless.
    Work.EditWatch = connect(Memo1->document(), &QTextDocument::contentsChange, this,
                             [this](int, int Removed, int Added) {
                                 // contentsChange can fire with nothing removed or added; only a
                                 // real insertion or deletion cancels.
                                 if (Removed != 0 || Added != 0)
                                     RunGuarded([this] { CancelExtract(); });
                             });
    Work.Pump->start();
}

void TForm1::ExtractCopied() {
    TWork& Work = *FWork;
    Work.CopyBlock = QTextBlock();
    auto Result = std::make_shared<TExtractResult>();
    Work.ExtractResult = Result;
    // The task owns the moved source, while Result is shared with Work so the window reads what
    // the engine wrote.
    Work.ExtractTask = sources::TBackgroundTask::Start(
        platform::TWindowHandle(this),
        [Result, Source = std::move(Work.ExtractSource)](sources::TBackgroundTask& Task) {
            RunEngine(Source, *Result);
            Task.ReportProgress(1, 1);
        });
    // Gives the moved-from string a known empty state for the next run.
    Work.ExtractSource = std::string();
    ProgressBar1->setValue(300);
}

void TForm1::ExtractDone(bool Completed) {
    TWork& Work = *FWork;
    const bool Background = Work.Extracting;
    if (Background) {
        disconnect(Work.EditWatch);
        Work.Extracting = false;
        Work.ExtractTask.reset();
        ShowWork(LoadRunning());
    }
    // Moving takes the result out of Work, so Work holds none after any outcome.
    const std::shared_ptr<TExtractResult> Result = std::move(Work.ExtractResult);
    if (!Completed || !Result) {
        StatusBar1->SetPanelText(0, TxtIdle);
        UpdateExtractButton();
        // Status and Extract button are reset first because the throw ends the handler and the
        // guard shows the error box.
        throw std::runtime_error("Out of memory while extracting");
    }
    Memo2->setPlainText(Result->List);
    if (HoldsLine(Memo2)) {
        ToolButton4->setEnabled(true);
        ToolButton6->setEnabled(true);
    }
    Memo3->setPlainText(Result->Outlook);
    if (HoldsLine(Memo3)) {
        ToolButton5->setEnabled(true);
        ToolButton7->setEnabled(true);
    }
    StatusBar1->SetPanelText(0, TxtIdle);
    StatusBar1->SetPanelText(1, QString::number(Result->Count) + QLatin1Char(' ') + TxtUniqueFound);
    // Only the background path disabled Extract, so only it restores the button.
    if (Background)
        UpdateExtractButton();
}

void TForm1::CancelExtract() {
    TWork& Work = *FWork;
    if (!Work.Extracting)
        return;
    disconnect(Work.EditWatch);
    if (Work.ExtractTask)
        Work.ExtractTask->Stop();
    Work.ExtractTask.reset();
    Work.ExtractResult.reset();
    Work.CopyBlock = QTextBlock();
    // Swapping with an empty string frees the reserved memory, which clear would keep.
    std::string().swap(Work.ExtractSource);
    // The pump stays on while Inserting because loading still needs it.
    if (!Work.Inserting)
        Work.Pump->stop();
    Work.Extracting = false;
    ShowWork(LoadRunning());
    ClearResults();
    StatusBar1->SetPanelText(0, TxtIdle);
    UpdateExtractButton();
}

} // namespace harvix::shell
