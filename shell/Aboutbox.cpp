#include "Aboutbox.h"

#include <QLabel>

namespace harvix {

TAboutform* Aboutform = nullptr;

const QString AboutText = QStringLiteral("Harvix Version [version]");

TAboutform::TAboutform(QWidget* Parent) : QDialog(Parent) {
    setObjectName(QStringLiteral("Aboutform"));
    setWindowTitle(QStringLiteral("About"));
}

QString TAboutform::ReadFileVersion() {
    return QString();
}

void TAboutform::FormShow() {}

void TAboutform::Label2Click() {}

void TAboutform::showEvent(QShowEvent* Event) {
    QDialog::showEvent(Event);
}

bool TAboutform::eventFilter(QObject* Watched, QEvent* Event) {
    return QDialog::eventFilter(Watched, Event);
}

} // namespace harvix
