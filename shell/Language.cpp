#include "Language.h"

#include "InterfaceTexts.h"

#include <QAbstractButton>
#include <QWidget>

namespace harvix {

QString MsgFileInUse;
QString MsgEnterAddress;
QString MsgWebpageError;
QString MsgSslMissing;
QString MsgParseError;
QString MsgOfficeX64;
QString MsgFileNotFound;
QString MsgOpenError;
QString MsgCreateError;
QString TxtUniqueFound;
QString TxtIdle;
QString TxtDownloading;
QString TxtReading;
QString TxtExtracting;
QString LanguageCode;

namespace {

struct THint {
    const char* Button;
    const char* Text;
};

// In the order the hints are applied.
constexpr THint Hints[] = {
    {"ToolButton2", "Open file"},
    {"ToolButton8", "Paste"},
    {"ToolButton1", "Extract Email Addresses"},
    {"ToolButton3", "Open Webpage"},
    {"ToolButton9", "Stop All Actions"},
    {"ToolButton11", "Set Language"},
    {"ToolButton10", "About"},
    {"ToolButton12", "Help"},
    {"ToolButton4", "Copy list to clipboard"},
    {"ToolButton6", "Save list to file"},
    {"ToolButton5", "Copy outlooklist to clipboard"},
    {"ToolButton7", "Save outlooklist to file"},
};

} // namespace

void SetDefaultLanguage(QWidget* Window) {
    MsgFileInUse = QString::fromUtf8(texts::MsgFileInUse);
    MsgEnterAddress = QString::fromUtf8(texts::MsgEnterAddress);
    MsgWebpageError = QString::fromUtf8(texts::MsgWebpageError);
    MsgSslMissing = QString::fromUtf8(texts::MsgSslMissing);
    MsgParseError = QString::fromUtf8(texts::MsgParseError);
    MsgOfficeX64 = QString::fromUtf8(texts::MsgOfficeX64);
    MsgFileNotFound = QString::fromUtf8(texts::MsgFileNotFound);
    MsgOpenError = QString::fromUtf8(texts::MsgOpenError);
    MsgCreateError = QString::fromUtf8(texts::MsgCreateError);

    if (Window) {
        for (const THint& Hint : Hints) {
            if (auto* Button = Window->findChild<QAbstractButton*>(QLatin1String(Hint.Button)))
                Button->setToolTip(QString::fromLatin1(Hint.Text));
        }
    }

    TxtUniqueFound = QString::fromUtf8(texts::TxtUniqueFound);
    TxtIdle = QString::fromUtf8(texts::TxtIdle);
    TxtDownloading = QString::fromUtf8(texts::TxtDownloading);
    TxtReading = QString::fromUtf8(texts::TxtReading);
    TxtExtracting = QString::fromUtf8(texts::TxtExtracting);
    LanguageCode = QString::fromUtf8(texts::LanguageCode);
}

} // namespace harvix
