// Unit Main: the main window TForm1 and the window-wide globals.
//
// The window is split over several files, one job each: Main.cpp (controls, layout, states,
// save, keys, resize), MainExtract.cpp (Extract), MainClipboard.cpp, MainSettings.cpp,
// MainOpenFile.cpp (opening one local file and the document reader's completion), MainFiles.cpp
// (several files, dropped files, the queue of files waiting their turn), MainWork.cpp (work off
// the window's thread: progress, Stop, text going into Memo1 piece by piece), MainInstance.cpp
// (files handed over by a second start), MainDownload.cpp (Open Webpage) and MainKeyboard.cpp
// (shortcuts, Tab order).
//
// Every handler reached from a control or a posted window message runs guarded: a failure it
// does not catch itself ends the handler and shows the application-level error box; the
// window stays usable.
#pragma once

#include "MemoryStream.h"
#include "WorkerThread.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>

class QEvent;
class QProgressBar;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMouseEvent;
class QPlainTextEdit;
class QSplitter;
class QToolBar;
class QToolButton;
class QWidget;

namespace harvix::shell {

class TFileDialog;
class TStatusBar;

class TForm1 final : public QMainWindow {
    Q_OBJECT
public:
    // Builds the controls and runs FormCreate (settings, interface texts, clipboard).
    explicit TForm1(QWidget* Parent = nullptr);
    // Runs FormDestroy (settings written, clipboard left) before the controls go.
    ~TForm1() override;

    // Controls, under their form names (also their Qt object names).
    QToolBar* ToolBar1 = nullptr;
    QLineEdit* Edit1 = nullptr; // the address box
    QWidget* Mainpanel = nullptr;
    QPlainTextEdit* Memo1 = nullptr; // the source view
    QSplitter* Splitter1 = nullptr;  // Memo1 above, Panel1 below
    QWidget* Panel1 = nullptr;       // the result area
    QSplitter* Splitter2 = nullptr;  // Panel2 left, Panel3 right
    QWidget* Panel2 = nullptr;
    QWidget* Panel3 = nullptr;
    QToolBar* ToolBar2 = nullptr;
    QToolBar* ToolBar3 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QPlainTextEdit* Memo2 = nullptr;  // the list view
    QPlainTextEdit* Memo3 = nullptr;  // the Outlook view
    TStatusBar* StatusBar1 = nullptr; // panel 0: activity text, panel 1: count text
    TFileDialog* OpenDialog1 = nullptr;
    TFileDialog* SaveDialog1 = nullptr;
    // Right of the status bar's panels, shown only while loading or Extract runs off the
    // window's thread.
    QProgressBar* ProgressBar1 = nullptr;
    QToolButton* StopButton1 = nullptr;

    QToolButton* ToolButton1 = nullptr;  // Extract Email Addresses
    QToolButton* ToolButton2 = nullptr;  // Open file
    QToolButton* ToolButton3 = nullptr;  // Open Webpage
    QToolButton* ToolButton4 = nullptr;  // Copy list to clipboard
    QToolButton* ToolButton5 = nullptr;  // Copy outlooklist to clipboard
    QToolButton* ToolButton6 = nullptr;  // Save list to file
    QToolButton* ToolButton7 = nullptr;  // Save outlooklist to file
    QToolButton* ToolButton8 = nullptr;  // Paste
    QToolButton* ToolButton9 = nullptr;  // Stop All Actions (hidden)
    QToolButton* ToolButton10 = nullptr; // About
    QToolButton* ToolButton11 = nullptr; // Set Language (hidden)
    QToolButton* ToolButton12 = nullptr; // Help

    // Window state methods (window thread only).
    void UpdateExtractButton();
    void ClearResults();
    void BeginBusy();
    void EndBusy();

    // Form events.
    void FormCreate();
    void FormDestroy();
    void FormShow();
    void FormResize();
    void FormKeyDown(QKeyEvent* Key);
    void FormKeyUp(QKeyEvent* Key);

    // Control events. A key handler returns true when it consumed the key.
    bool Edit1KeyDown(QKeyEvent* Key);
    bool Memo1KeyDown(QPlainTextEdit* Sender, QKeyEvent* Key); // Memo1, Memo2 and Memo3
    void Memo1KeyUp();
    void Memo1MouseUp();
    void ToolButton1Click();  // Extract
    void ToolButton4Click();  // copy Memo2
    void ToolButton5Click();  // copy Memo3
    void ToolButton6Click();  // save Memo2
    void ToolButton7Click();  // save Memo3
    void ToolButton8Click();  // Paste
    void ToolButton9Click();  // Stop
    void ToolButton10Click(); // About
    void ToolButton12Click(); // Help

    // Clipboard (MainClipboard.cpp): the stand-in for WM_DRAWCLIPBOARD.
    void WMDrawClipboard();

    // Settings (MainSettings.cpp).
    void LoadSettings();
    void SaveSettings();

    // Opening local files (MainOpenFile.cpp).
    void ToolButton2Click();
    void OpenInputFile(const QString& Path, bool DeleteAfter);
    void DocumentReadDone(sources::TWorkerThread* Sender);
    // Detail: what the reader said about the cause, shown under the box's text.
    void WMFilterError(const QString& Detail);

    // Several files (MainFiles.cpp), read in turn into Memo1 one after another, as chosen in
    // Open. While the window is busy they wait their turn and join what is being loaded.
    void OpenFiles(const QStringList& Paths);

    // Work off the window's thread (MainWork.cpp). StopWork ends loading or Extract at once
    // and leaves the window idle; it does nothing when no such work runs.
    void StopWork();
    bool LoadRunning() const;
    bool ExtractRunning() const;

    // Files handed over by a second start of the program (MainInstance.cpp): listens on a
    // local socket only this user can reach. False when it cannot listen.
    bool ListenForFiles(const QString& SocketPath);

    // Open Webpage (MainDownload.cpp).
    void ToolButton3Click();
    void StartDownload(const QString& Url);
    void DownloadDone(sources::TWorkerThread* Sender);
    void WMDownloadError(const QString& Detail);
    void WMSslMissing(const QString& Detail);

    struct TWork; // the state of work in progress (MainWork.h)

protected:
    bool event(QEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void keyReleaseEvent(QKeyEvent* Event) override;

private:
    void CreateControls();
    void ConnectHandlers();
    void SetUpKeyboard(); // MainKeyboard.cpp: shortcuts and Tab order
    void SaveResult(QPlainTextEdit* View);
    void JoinClipboard();
    void LeaveClipboard();

    // MainOpenFile.cpp: one file of a batch; true when it goes on off the window's thread.
    bool OpenOneFile(const QString& Path, bool DeleteAfter);
    void StartDocumentRead(const std::string& FileName, bool DeleteAfter);
    // MainFiles.cpp
    void OpenNextQueuedFile();
    void FinishBatch();
    void FileLoaded(const QString& Path, bool DeleteAfter);
    bool DropFiles(QEvent* Event);
    // MainWork.cpp
    void CreateWorkControls();
    void ShowWork(bool Visible);
    void WorkEvent(QEvent* Event);
    void AppendText(std::string Text, bool InPieces);
    void PumpWork();
    void StopLoad();
    // MainExtract.cpp
    void StartBackgroundExtract();
    void ExtractCopied();
    void ExtractDone(bool Completed);
    void CancelExtract();

    bool FBusyCursor = false; // an hourglass of BeginBusy is in force
    bool FBeepHeld = false;   // a key is down and the beep was switched off for it
    bool FBeepBefore = true;  // the beep setting in force before that key press
    bool FDestroyed = false;
    bool FShown = false;   // the first-show actions have run
    QString FSettingsPath; // config.ini, placed once at start
    QMetaObject::Connection FClipboardLink;
    std::unique_ptr<TWork> FWork;
};

// Window-wide globals (window thread only).
extern TForm1* Form1;
// The cursor shape that was in force when BeginBusy set the hourglass.
extern Qt::CursorShape SavedCursor;
// True while the clipboard offers text; Paste follows it.
extern bool ClipboardHasText;
// The download and the document reader started last; null once that worker has freed itself,
// so Stop never reaches a freed worker.
extern QPointer<sources::TWorkerThread> CurrentDownload;
extern QPointer<sources::TWorkerThread> CurrentFilter;
// Receives a document's text from the reader; created before the read, freed by
// DocumentReadDone.
extern std::unique_ptr<sources::TMemoryStream> DocumentStream;

} // namespace harvix::shell
