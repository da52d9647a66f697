/*
 * Builds the main window in code. It has a top toolbar with the address field, and a vertical
 * splitter between the input view Memo1 and a horizontal splitter. That splitter holds the e-mail
 * list Memo2 and its Outlook form Memo3. A status bar and the two file dialogs complete the
 * window. Every event that reaches a form handler runs inside RunGuarded, so a failure ends only
 * that handler. Event filters on the line edit, the views and their viewports give key preview,
 * file drops and mouse-up hooks. BeginBusy and EndBusy switch the buttons and the wait cursor
 * around work, and the system beep is held off while a key is down.
 */
#include "Main.h"

#include "Aboutbox.h"
#include "AppFolder.h"
#include "BackgroundTask.h"
#include "BeepSwitch.h"
#include "FileDialog.h"
#include "Glyphs.h"
#include "HandlerGuard.h"
#include "Language.h"
#include "MainWork.h"
#include "MessageBox.h"
#include "StatusBar.h"
#include "UrlOpener.h"
#include "WindowMessages.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QFont>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QScreen>
#include <QSplitter>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <string_view>
#include <utility>

namespace harvix::shell {

// Set in the constructor; the destructor clears it only while it still points at that window.
TForm1* Form1 = nullptr;
// The override cursor's shape when BeginBusy last ran, or the arrow when none was set.
Qt::CursorShape SavedCursor = Qt::ArrowCursor;
// Read by EndBusy to decide whether Paste comes back enabled.
bool ClipboardHasText = false;
// A QPointer turns null by itself once its object is deleted, so it never keeps a dangling
// address.
QPointer<sources::TWorkerThread> CurrentDownload;
QPointer<sources::TWorkerThread> CurrentFilter;
std::unique_ptr<sources::TMemoryStream> DocumentStream;

namespace {

// The window's starting size; the splitter sizes in CreateControls are derived from it.
constexpr int ClientWidth = 862;
constexpr int ClientHeight = 623;
constexpr int ToolBarHeight = 33;
// FormResize subtracts this 31-pixel step once for each visible button on the top bar.
constexpr int ButtonWidth = 31;
constexpr int ButtonHeight = 30;
// Starting height of the lower result area; Memo1 above it gets the rest.
constexpr int ResultAreaHeight = 300;
constexpr int ListPanelWidth = 430;
// No splitter side can be dragged below 100 pixels, and setChildrenCollapsible(false) stops any
// side from collapsing.
constexpr int SplitterMinimum = 100;
constexpr int SplitterWidth = 3;
constexpr int LabelWidth = 120;

// Installed with the program, so it describes this build and needs no network.
constexpr const char* HelpPage = "help/index.html";

// Toolbars without spacing, margins or handle, so the buttons sit at exact 31-pixel steps.
QToolBar* MakeToolBar(QWidget* Parent, const char* Name) {
    auto* Bar = new QToolBar(Parent);
    Bar->setObjectName(QLatin1String(Name));
    Bar->setMovable(false);
    Bar->setFloatable(false);
    Bar->setIconSize(QSize(GlyphSize, GlyphSize));
    Bar->setFixedHeight(ToolBarHeight);
    Bar->setContextMenuPolicy(Qt::PreventContextMenu);
    Bar->setStyleSheet(QStringLiteral("QToolBar { spacing: 0px; padding: 0px; border: 0px; }"));
    return Bar;
}

// Visible is applied to the action that addWidget returns; ToolButton9 and ToolButton11 start
// hidden this way.
QToolButton* MakeButton(QToolBar* Bar, const char* Name, TGlyph Glyph, bool Visible = true) {
    auto* Button = new QToolButton(Bar);
    Button->setObjectName(QLatin1String(Name));
    Button->setIcon(GlyphIcon(static_cast<int>(Glyph)));
    Button->setIconSize(QSize(GlyphSize, GlyphSize));
    Button->setFixedSize(ButtonWidth, ButtonHeight);
    Button->setAutoRaise(true);
    Button->setFocusPolicy(Qt::NoFocus);
    Bar->addWidget(Button)->setVisible(Visible);
    // Hiding the action also disables the button; a hidden button keeps its own state.
    Button->setEnabled(true);
    return Button;
}

// A fixed 120 by 30 pixels, so the copy and save buttons after it sit in the same place on both
// result bars.
QLabel* MakeCaption(QToolBar* Bar, const char* Name, const QString& Text) {
    auto* Label = new QLabel(Text, Bar);
    Label->setObjectName(QLatin1String(Name));
    Label->setFixedSize(LabelWidth, ButtonHeight);
    Label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Bar->addWidget(Label);
    return Label;
}

// Memo1 wraps and is editable, and Memo2 does not wrap. Memo2 and Memo3 are read-only but stay
// selectable by mouse and keyboard for copying.
QPlainTextEdit* MakeView(QWidget* Parent, const char* Name, bool WordWrap, bool ReadOnly) {
    auto* View = new QPlainTextEdit(Parent);
    View->setObjectName(QLatin1String(Name));
    View->setLineWrapMode(WordWrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    View->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    View->setReadOnly(ReadOnly);
    if (ReadOnly)
        View->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return View;
}

QWidget* MakePanel(QWidget* Parent, const char* Name) {
    auto* Panel = new QWidget(Parent);
    Panel->setObjectName(QLatin1String(Name));
    return Panel;
}

// True as soon as the document holds any character, whitespace included; only a view with no text
// at all counts as empty.
bool HoldsLine(const QPlainTextEdit* View) {
    return !View->document()->isEmpty();
}

} // namespace

// Form1 is set before any control exists, and FormCreate runs last, once every control and handler
// is in place.
TForm1::TForm1(QWidget* Parent) : QMainWindow(Parent) {
    setObjectName(QStringLiteral("Form1"));
    Form1 = this;
    CreateControls();
    CreateWorkControls();
    ConnectHandlers();
    RunGuarded([this] { FormCreate(); });
}

// StopWork runs first so no work reaches the window during teardown. FDestroyed keeps FormDestroy
// to one run, and a wait cursor left by BeginBusy is taken back.
TForm1::~TForm1() {
    // Work still running is abandoned: nothing of it may reach a window that is gone.
    RunGuarded([this] { StopWork(); });
    if (!FDestroyed) {
        FDestroyed = true;
        RunGuarded([this] { FormDestroy(); });
    }
    if (FBusyCursor) {
        QGuiApplication::restoreOverrideCursor();
        FBusyCursor = false;
    }
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::CreateControls() {
    setWindowTitle(QStringLiteral("Harvix 0.4"));
    resize(ClientWidth, ClientHeight);
    // Centred on the primary screen's free area; without a primary screen, the system's placement
    // stands.
    if (const QScreen* Screen = QGuiApplication::primaryScreen())
        move(Screen->availableGeometry().center() - rect().center());

    ToolBar1 = MakeToolBar(this, "ToolBar1");
    addToolBar(Qt::TopToolBarArea, ToolBar1);
    // The order of adding is the order on the bar, with Edit1 between Stop and Language.
    ToolButton2 = MakeButton(ToolBar1, "ToolButton2", TGlyph::OpenFile);
    ToolButton8 = MakeButton(ToolBar1, "ToolButton8", TGlyph::Paste);
    ToolButton1 = MakeButton(ToolBar1, "ToolButton1", TGlyph::Extract);
    ToolButton3 = MakeButton(ToolBar1, "ToolButton3", TGlyph::Webpage);
    ToolButton9 = MakeButton(ToolBar1, "ToolButton9", TGlyph::Stop, false);
    Edit1 = new QLineEdit(ToolBar1);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setFixedHeight(ButtonHeight);
    QFont AddressFont(QStringLiteral("Sans Serif"));
    AddressFont.setStyleHint(QFont::SansSerif);
    AddressFont.setPixelSize(15);
    Edit1->setFont(AddressFont);
    ToolBar1->addWidget(Edit1);
    ToolButton11 = MakeButton(ToolBar1, "ToolButton11", TGlyph::Language, false);
    ToolButton10 = MakeButton(ToolBar1, "ToolButton10", TGlyph::About);
    ToolButton12 = MakeButton(ToolBar1, "ToolButton12", TGlyph::Help);

    Mainpanel = MakePanel(this, "Mainpanel");
    setCentralWidget(Mainpanel);
    auto* MainLayout = new QVBoxLayout(Mainpanel);
    MainLayout->setContentsMargins(0, 0, 0, 0);
    MainLayout->setSpacing(0);

    Splitter1 = new QSplitter(Qt::Vertical, Mainpanel);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setHandleWidth(SplitterWidth);
    Splitter1->setChildrenCollapsible(false);
    Splitter1->setOpaqueResize(false);
    MainLayout->addWidget(Splitter1);

    Memo1 = MakeView(Splitter1, "Memo1", true, false);
    Memo1->setMinimumHeight(SplitterMinimum);
    Splitter1->addWidget(Memo1);

    Panel1 = MakePanel(Splitter1, "Panel1");
    Panel1->setMinimumHeight(SplitterMinimum);
    Splitter1->addWidget(Panel1);
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setStretchFactor(1, 0);
    // 623 - 33 - 19 = 571, so Memo1 starts at 571 - 300 - 3 = 268 pixels and the result area at
    // 300; stretch factor 1 gives any height change to Memo1 only.
    const int MainHeight = ClientHeight - ToolBarHeight - 19;
    Splitter1->setSizes({MainHeight - ResultAreaHeight - SplitterWidth, ResultAreaHeight});

    auto* ResultLayout = new QHBoxLayout(Panel1);
    ResultLayout->setContentsMargins(0, 0, 0, 0);
    Splitter2 = new QSplitter(Qt::Horizontal, Panel1);
    Splitter2->setObjectName(QStringLiteral("Splitter2"));
    Splitter2->setHandleWidth(SplitterWidth);
    Splitter2->setChildrenCollapsible(false);
    ResultLayout->addWidget(Splitter2);

    Panel2 = MakePanel(Splitter2, "Panel2");
    Panel2->setMinimumWidth(SplitterMinimum);
    Panel3 = MakePanel(Splitter2, "Panel3");
    Panel3->setMinimumWidth(SplitterMinimum);
    Splitter2->addWidget(Panel2);
    Splitter2->addWidget(Panel3);
    Splitter2->setStretchFactor(0, 0);
    Splitter2->setStretchFactor(1, 1);
    // 430 pixels for the list panel and 862 - 430 - 3 = 429 for the Outlook panel, which takes any
    // extra width.
    Splitter2->setSizes({ListPanelWidth, ClientWidth - ListPanelWidth - SplitterWidth});

    auto* ListLayout = new QVBoxLayout(Panel2);
    ListLayout->setContentsMargins(0, 0, 0, 0);
    ListLayout->setSpacing(0);
    ToolBar2 = MakeToolBar(Panel2, "ToolBar2");
    Label1 = MakeCaption(ToolBar2, "Label1", QStringLiteral(" E-mail List"));
    ToolButton4 = MakeButton(ToolBar2, "ToolButton4", TGlyph::Copy);
    ToolButton6 = MakeButton(ToolBar2, "ToolButton6", TGlyph::Save);
    Memo2 = MakeView(Panel2, "Memo2", false, true);
    ListLayout->addWidget(ToolBar2);
    ListLayout->addWidget(Memo2);

    auto* OutlookLayout = new QVBoxLayout(Panel3);
    OutlookLayout->setContentsMargins(0, 0, 0, 0);
    OutlookLayout->setSpacing(0);
    ToolBar3 = MakeToolBar(Panel3, "ToolBar3");
    Label2 = MakeCaption(ToolBar3, "Label2", QStringLiteral(" Outlook Format"));
    ToolButton5 = MakeButton(ToolBar3, "ToolButton5", TGlyph::Copy);
    ToolButton7 = MakeButton(ToolBar3, "ToolButton7", TGlyph::Save);
    Memo3 = MakeView(Panel3, "Memo3", true, true);
    OutlookLayout->addWidget(ToolBar3);
    OutlookLayout->addWidget(Memo3);

    StatusBar1 = new TStatusBar(this);
    setStatusBar(StatusBar1);

    // Both dialogs are owned by the window and keep their last FileName between uses.
    OpenDialog1 = new TFileDialog(TFileDialog::TKind::Open, this, QStringLiteral("OpenDialog1"));
    SaveDialog1 = new TFileDialog(TFileDialog::TKind::Save, this, QStringLiteral("SaveDialog1"));

    // States at start.
    ToolButton8->setEnabled(false);
    // UpdateExtractButton turns Extract back on and EndBusy turns Paste back on; the four result
    // buttons stay off until results arrive.
    ToolButton1->setEnabled(false);
    ToolButton4->setEnabled(false);
    ToolButton6->setEnabled(false);
    ToolButton5->setEnabled(false);
    ToolButton7->setEnabled(false);

    // Tab moves from the address field through the three views in reading order.
    setTabOrder(Edit1, Memo1);
    setTabOrder(Memo1, Memo2);
    setTabOrder(Memo2, Memo3);
    // Sizes Edit1 for the starting width without waiting for a resize event.
    FormResize();
}

void TForm1::ConnectHandlers() {
    // Each click runs its member handler inside RunGuarded; the member pointer is captured by
    // value.
    const auto Connect = [this](QToolButton* Button, void (TForm1::*Handler)()) {
        connect(Button, &QToolButton::clicked, this,
                [this, Handler] { RunGuarded([this, Handler] { (this->*Handler)(); }); });
    };
    Connect(ToolButton1, &TForm1::ToolButton1Click);
    Connect(ToolButton2, &TForm1::ToolButton2Click);
    Connect(ToolButton3, &TForm1::ToolButton3Click);
    Connect(ToolButton4, &TForm1::ToolButton4Click);
    Connect(ToolButton5, &TForm1::ToolButton5Click);
    Connect(ToolButton6, &TForm1::ToolButton6Click);
    Connect(ToolButton7, &TForm1::ToolButton7Click);
    Connect(ToolButton8, &TForm1::ToolButton8Click);
    Connect(ToolButton9, &TForm1::ToolButton9Click);
    Connect(ToolButton10, &TForm1::ToolButton10Click);
    Connect(ToolButton12, &TForm1::ToolButton12Click);

    // Key presses and releases on these four controls pass through eventFilter first.
    for (QWidget* Watched : {static_cast<QWidget*>(Edit1), static_cast<QWidget*>(Memo1),
                             static_cast<QWidget*>(Memo2), static_cast<QWidget*>(Memo3)})
        Watched->installEventFilter(this);
    // Files dropped anywhere on the window open; the views would take them as text.
    setAcceptDrops(true);
    // Drag and mouse events go to a view's viewport, not to the view itself, so the viewports are
    // watched too.
    for (QPlainTextEdit* View : {Memo1, Memo2, Memo3})
        View->viewport()->installEventFilter(this);
    // Whatever changed the text (typing, paste, drop, undo, cut, a loaded file).
    connect(Memo1, &QPlainTextEdit::textChanged, this,
            [this] { RunGuarded([this] { UpdateExtractButton(); }); });
    SetUpKeyboard();
}

bool TForm1::eventFilter(QObject* Watched, QEvent* Event) {
    const QEvent::Type Type = Event->type();
    // A drop that DropFiles takes stops here, so no view inserts it as text; one it declines goes
    // on to the control.
    if (Type == QEvent::DragEnter || Type == QEvent::DragMove || Type == QEvent::Drop) {
        bool Taken = false;
        RunGuarded([&] { Taken = DropFiles(Event); });
        if (Taken)
            return true;
    }
    if (Type == QEvent::KeyPress || Type == QEvent::KeyRelease) {
        auto* Key = static_cast<QKeyEvent*>(Event);
        bool Consumed = false;
        // Key preview: the window's handlers run before the control's own.
        if (Type == QEvent::KeyPress) {
            RunGuarded([&] { FormKeyDown(Key); });
            // Enter in Edit1, or Ctrl+A in any of the three views, can consume the key;
            // FormKeyDown has already run either way.
            if (Watched == Edit1)
                RunGuarded([&] { Consumed = Edit1KeyDown(Key); });
            else if (auto* View = qobject_cast<QPlainTextEdit*>(Watched))
                RunGuarded([&] { Consumed = Memo1KeyDown(View, Key); });
        } else {
            RunGuarded([&] { FormKeyUp(Key); });
            // Auto-repeat releases do not refresh Extract, although FormKeyUp still runs for them.
            if (Watched == Memo1 && !Key->isAutoRepeat())
                RunGuarded([&] { Memo1KeyUp(); });
        }
        // Key events never reach QMainWindow::eventFilter; a false return lets the control handle
        // the key itself.
        return Consumed;
    }
    // Not consumed: the view handles the release first, and the queued call runs after it.
    if (Type == QEvent::MouseButtonRelease && Watched == Memo1->viewport()) {
        // After the view has handled the release (a middle-button paste lands then).
        QMetaObject::invokeMethod(
            this, [this] { RunGuarded([this] { Memo1MouseUp(); }); }, Qt::QueuedConnection);
    }
    return QMainWindow::eventFilter(Watched, Event);
}

bool TForm1::event(QEvent* Event) {
    // Task events are handled here, before the window-message dispatch below, and never reach it.
    if (Event->type() == sources::TTaskEvent::EventType) {
        RunGuarded([&] { WorkEvent(Event); });
        return true;
    }
    if (Event->type() == QEvent::DragEnter || Event->type() == QEvent::DragMove ||
        Event->type() == QEvent::Drop) {
        bool Taken = false;
        RunGuarded([&] { Taken = DropFiles(Event); });
        if (Taken)
            return true;
    }
    // A key held while the window goes inactive is released elsewhere: the beep comes back now.
    if (Event->type() == QEvent::WindowDeactivate)
        RunGuarded([this] { FormKeyUp(nullptr); });
    // Every event type from QEvent::User up is asked for a window message; any other message falls
    // through to QMainWindow::event.
    if (Event->type() >= QEvent::User) {
        switch (platform::TWindowMessageEvent::MessageOf(Event)) {
        case platform::WM_FILTER_ERROR:
            RunGuarded([&] { WMFilterError(platform::TWindowMessageEvent::DetailOf(Event)); });
            return true;
        case platform::WM_DOWNLOAD_ERROR:
            RunGuarded([&] { WMDownloadError(platform::TWindowMessageEvent::DetailOf(Event)); });
            return true;
        case platform::WM_SSL_MISSING:
            RunGuarded([&] { WMSslMissing(platform::TWindowMessageEvent::DetailOf(Event)); });
            return true;
        default:
            break;
        }
    }
    return QMainWindow::event(Event);
}

void TForm1::showEvent(QShowEvent* Event) {
    QMainWindow::showEvent(Event);
    // Once: a restore from minimised must not move the focus again.
    if (!std::exchange(FShown, true))
        RunGuarded([this] { FormShow(); });
}

void TForm1::resizeEvent(QResizeEvent* Event) {
    QMainWindow::resizeEvent(Event);
    // The base handler runs first, so width() already holds the new width when FormResize reads
    // it.
    RunGuarded([this] { FormResize(); });
}

// Keys that reach the window itself (no control took them).
void TForm1::keyPressEvent(QKeyEvent* Event) {
    RunGuarded([&] { FormKeyDown(Event); });
    QMainWindow::keyPressEvent(Event);
}

void TForm1::keyReleaseEvent(QKeyEvent* Event) {
    RunGuarded([&] { FormKeyUp(Event); });
    QMainWindow::keyReleaseEvent(Event);
}

void TForm1::FormCreate() {
    // Both calls run inside the constructor's RunGuarded, so a failure in LoadSettings skips
    // JoinClipboard.
    LoadSettings();
    JoinClipboard();
}

void TForm1::FormDestroy() {
    // Closed by a shortcut while its keys were down: the beep must not stay off.
    FormKeyUp(nullptr);
    // The settings first; leaving the clipboard must happen even when writing them failed.
    RunGuarded([this] { SaveSettings(); });
    LeaveClipboard();
}

void TForm1::FormShow() {
    Edit1->setFocus();
}

void TForm1::FormResize() {
    // Edit1 takes what the visible buttons leave: every control on the bar counts except
    // Edit1 itself and the two hidden buttons.
    int Controls = 0;
    // Only buttons named ToolButton… count, so any other tool button inside the bar is left out.
    // With eight such buttons, Controls is 9 and Edit1 gets width - 6 * 31, e.g. 862 - 186 = 676
    // pixels.
    for (const QToolButton* Button : ToolBar1->findChildren<QToolButton*>())
        Controls += Button->objectName().startsWith(QLatin1String("ToolButton")) ? 1 : 0;
    Controls += 1; // Edit1
    // A window too narrow for the buttons gives Edit1 zero width, never a negative one.
    Edit1->setFixedWidth(std::max(0, width() - (Controls - 3) * ButtonWidth));
}

void TForm1::FormKeyDown(QKeyEvent* /*Key*/) {
    // The beep stays off while a key is held; what was in force before comes back on release.
    if (!FBeepHeld) {
        // Read only on the first press while no key is held, so a second key or an auto-repeat
        // never records "off" as the state to bring back.
        FBeepBefore = platform::SystemBeep();
        FBeepHeld = true;
    }
    platform::SetSystemBeep(false);
}

void TForm1::FormKeyUp(QKeyEvent* /*Key*/) {
    // A release with no recorded press leaves the beep alone. The first release restores the
    // earlier state, even while another key is still down.
    if (!FBeepHeld)
        return;
    FBeepHeld = false;
    platform::SetSystemBeep(FBeepBefore);
}

bool TForm1::Edit1KeyDown(QKeyEvent* Key) {
    const bool Enter = Key->key() == Qt::Key_Return || Key->key() == Qt::Key_Enter;
    // Enter presses Open Webpage; while that button is disabled, the key goes on to the line edit.
    if (!Enter || !ToolButton3->isEnabled())
        return false;
    ToolButton3->click();
    return true;
}

bool TForm1::Memo1KeyDown(QPlainTextEdit* Sender, QKeyEvent* Key) {
    // Serves all three views: Ctrl+A selects the whole text of whichever view got the key.
    if (Key->key() != Qt::Key_A || !(Key->modifiers() & Qt::ControlModifier))
        return false;
    Sender->selectAll();
    return true;
}

void TForm1::Memo1KeyUp() {
    UpdateExtractButton();
}

void TForm1::Memo1MouseUp() {
    UpdateExtractButton();
}

void TForm1::UpdateExtractButton() {
    // An Extract running off the window's thread keeps its button disabled until it ends.
    ToolButton1->setEnabled(HoldsLine(Memo1) && !ExtractRunning());
}

// Empties both result views, disables their copy and save buttons and clears status panel 1.
void TForm1::ClearResults() {
    Memo2->clear();
    ToolButton4->setEnabled(false);
    ToolButton6->setEnabled(false);
    Memo3->clear();
    ToolButton5->setEnabled(false);
    ToolButton7->setEnabled(false);
    StatusBar1->SetPanelText(1, QString());
}

void TForm1::BeginBusy() {
    const QCursor* Current = QGuiApplication::overrideCursor();
    // Recorded on every call, even when the wait cursor is already set.
    SavedCursor = Current ? Current->shape() : Qt::ArrowCursor;
    // The override is pushed once only, so one EndBusy removes it however often BeginBusy ran.
    if (!FBusyCursor) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        FBusyCursor = true;
    }
    // Open, Paste, Extract, Webpage, Language, About and Help are locked; Stop and the result
    // buttons keep their state.
    ToolButton2->setEnabled(false);
    ToolButton8->setEnabled(false);
    ToolButton1->setEnabled(false);
    ToolButton3->setEnabled(false);
    ToolButton10->setEnabled(false);
    ToolButton11->setEnabled(false);
    ToolButton12->setEnabled(false);
}

void TForm1::EndBusy() {
    if (FBusyCursor) {
        QGuiApplication::restoreOverrideCursor();
        FBusyCursor = false;
    }
    // Extract is left alone here; UpdateExtractButton decides it from Memo1's text and
    // ExtractRunning.
    ToolButton2->setEnabled(true);
    ToolButton8->setEnabled(ClipboardHasText);
    ToolButton3->setEnabled(true);
    ToolButton10->setEnabled(true);
    ToolButton11->setEnabled(true);
    ToolButton12->setEnabled(true);
}

void TForm1::SaveResult(QPlainTextEdit* View) {
    // Filter and extension are set on each save, while FileName is kept from the last save, so the
    // dialog offers that name again.
    SaveDialog1->Filter = QStringLiteral("Text Files|*.txt");
    SaveDialog1->DefaultExt = QStringLiteral("txt");
    if (!SaveDialog1->Execute())
        return;
    QString Text = View->toPlainText();
    // Text without a final line break gets one, and an empty view writes an empty file.
    if (!Text.isEmpty() && !Text.endsWith(QLatin1Char('\n')))
        Text += QLatin1Char('\n');
    // Written beside and renamed over the target, so a failed write never leaves a cut file.
    QSaveFile File(SaveDialog1->FileName);
    File.setDirectWriteFallback(true);
    const QByteArray Bytes = Text.toUtf8();
    const bool Saved =
        File.open(QIODevice::WriteOnly) && File.write(Bytes) == Bytes.size() && File.commit();
    if (!Saved)
        platform::ErrorBox(MsgCreateError);
}

void TForm1::ToolButton6Click() {
    SaveResult(Memo2);
}

void TForm1::ToolButton7Click() {
    SaveResult(Memo3);
}

void TForm1::ToolButton9Click() {
    StopWork();
}

void TForm1::ToolButton10Click() {
    // Nothing happens before the about box exists; exec shows it modally and returns once it
    // closes.
    if (Aboutform)
        Aboutform->exec();
}

void TForm1::ToolButton12Click() {
    // The installed page, ApplicationFolder plus help/index.html, goes to the URL opener as a file
    // URL.
    platform::OpenUrl(
        QUrl::fromLocalFile(ApplicationFolder() + QLatin1String(HelpPage)).toString());
}

} // namespace harvix::shell
