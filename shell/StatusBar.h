// The window's status bar with two text panels: panel 0 (200 pixels, the activity text) and
// panel 1 (the rest of the bar, the count text).
#pragma once

#include <QStatusBar>
#include <QString>

class QLabel;

namespace harvix::shell {

class TStatusBar final : public QStatusBar {
    Q_OBJECT
public:
    explicit TStatusBar(QWidget* Parent);

    static constexpr int PanelCount = 2;
    QString PanelText(int Index) const;
    void SetPanelText(int Index, const QString& Text);
    QLabel* Panel(int Index) const { return FPanels[Index]; }

private:
    QLabel* FPanels[PanelCount] = {};
};

} // namespace harvix::shell
