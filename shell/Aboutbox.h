// Unit Aboutbox: the about box, created hidden at start and shown modally by About.
#pragma once

#include <QDialog>
#include <QString>

class QLabel;

namespace harvix::shell {

class TAboutform final : public QDialog {
    Q_OBJECT
public:
    explicit TAboutform(QWidget* Parent = nullptr);
    ~TAboutform() override;

    QLabel* Image1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;

    // The running executable's FileVersion, or an empty text.
    QString ReadFileVersion();
    void FormShow();
    void Label2Click();

protected:
    void showEvent(QShowEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;
};

extern TAboutform* Aboutform;

// The about text; every "[version]" is replaced by the file version when the box is shown.
extern QString AboutText;
// The maker's support address, the text and target of Label2.
inline constexpr const char* SupportAddress = "support@harvix.example";

} // namespace harvix::shell
