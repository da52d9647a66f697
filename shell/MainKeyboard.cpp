// The keyboard drives the window: a shortcut for each action, and Tab through the address box,
// the action buttons, the views and their buttons in the order the work goes.
#include "HandlerGuard.h"
#include "Main.h"

#include <QKeySequence>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QToolButton>
#include <functional>
#include <initializer_list>

namespace harvix::shell {

namespace {

void Bind(TForm1* Window, std::initializer_list<QKeySequence> Keys, std::function<void()> Action) {
    for (const QKeySequence& Key : Keys) {
        auto* Shortcut = new QShortcut(Key, Window);
        // Held keys must not save or extract again and again.
        Shortcut->setAutoRepeat(false);
        QObject::connect(Shortcut, &QShortcut::activated, Window,
                         [Action] { RunGuarded([&Action] { Action(); }); });
    }
}

// The button's own click, so the shortcut does exactly what the button does, and nothing
// while the button is disabled.
void BindButton(TForm1* Window, std::initializer_list<QKeySequence> Keys, QToolButton* Button) {
    Bind(Window, Keys, [Button] {
        if (Button->isEnabled())
            Button->click();
    });
}

} // namespace

void TForm1::SetUpKeyboard() {
    using Qt::CTRL;
    using Qt::SHIFT;
    BindButton(this, {CTRL | Qt::Key_Return, CTRL | Qt::Key_Enter}, ToolButton1); // Extract
    BindButton(this, {CTRL | Qt::Key_O}, ToolButton2);                            // Open file
    BindButton(this, {CTRL | SHIFT | Qt::Key_V}, ToolButton8);                    // Paste
    BindButton(this, {CTRL | Qt::Key_S}, ToolButton6);                            // Save list
    BindButton(this, {CTRL | SHIFT | Qt::Key_S}, ToolButton7);                    // Save Outlook
    BindButton(this, {CTRL | SHIFT | Qt::Key_C}, ToolButton4);                    // Copy list
    BindButton(this, {CTRL | SHIFT | Qt::Key_O}, ToolButton5);                    // Copy Outlook
    BindButton(this, {Qt::Key_F1}, ToolButton12);                                 // Help
    Bind(this, {CTRL | Qt::Key_L}, [this] {
        Edit1->setFocus(Qt::ShortcutFocusReason);
        Edit1->selectAll();
    });
    Bind(this, {CTRL | Qt::Key_Q}, [this] { close(); });
    // Stop: the running work's stop action.
    Bind(this, {Qt::Key_Escape}, [this] { ToolButton9Click(); });

    // Tab leaves the source view instead of typing a tab, as in the other views.
    Memo1->setTabChangesFocus(true);
    QWidget* const Order[] = {Edit1,       ToolButton3, ToolButton2,  ToolButton8, ToolButton1,
                              Memo1,       ToolButton4, ToolButton6,  Memo2,       ToolButton5,
                              ToolButton7, Memo3,       ToolButton10, ToolButton12};
    for (QWidget* Widget : Order) {
        if (qobject_cast<QToolButton*>(Widget))
            Widget->setFocusPolicy(Qt::TabFocus);
    }
    for (std::size_t I = 1; I < std::size(Order); ++I)
        setTabOrder(Order[I - 1], Order[I]);
}

} // namespace harvix::shell
