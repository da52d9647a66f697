/*
 * Builds the status bar's two sunken label panels and gives access to their text by index. Index
 * must lie in 0..PanelCount-1.
 */
#include "StatusBar.h"

#include <QLabel>

namespace harvix::shell {

TStatusBar::TStatusBar(QWidget* Parent) : QStatusBar(Parent) {
    setObjectName(QStringLiteral("StatusBar1"));
    setSizeGripEnabled(true);
    setFixedHeight(19);
    for (int I = 0; I < PanelCount; ++I) {
        FPanels[I] = new QLabel(this);
        FPanels[I]->setObjectName(QStringLiteral("StatusPanel%1").arg(I));
        FPanels[I]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        FPanels[I]->setIndent(2);
    }
    // Panel 0 keeps 200 pixels at stretch 0; panel 1 has stretch 1 and so takes all the remaining
    // width.
    FPanels[0]->setFixedWidth(200);
    addWidget(FPanels[0], 0);
    addWidget(FPanels[1], 1);
}

QString TStatusBar::PanelText(int Index) const {
    return FPanels[Index]->text();
}

void TStatusBar::SetPanelText(int Index, const QString& Text) {
    FPanels[Index]->setText(Text);
}

} // namespace harvix::shell
