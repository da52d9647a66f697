/*
 * Holds the interface texts as globals and fills them from the English source texts, decoded from
 * UTF-8. SetDefaultLanguage also gives a window's tool buttons their hints. Repeated calls
 * overwrite the texts with the same values.
 */
#include "Language.h"

#include "InterfaceTexts.h"

#include <QAbstractButton>
#include <QWidget>

namespace harvix::shell {

// Empty until SetDefaultLanguage runs.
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

// A button's object name paired with its hint, which is read as Latin-1.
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
    MsgFileInUse = QString::fromUtf8(sources::MsgFileInUse);
    MsgEnterAddress = QString::fromUtf8(sources::MsgEnterAddress);
    MsgWebpageError = QString::fromUtf8(sources::MsgWebpageError);
    MsgSslMissing = QString::fromUtf8(sources::MsgSslMissing);
    MsgParseError = QString::fromUtf8(sources::MsgParseError);
    MsgOfficeX64 = QString::fromUtf8(sources::MsgOfficeX64);
    MsgFileNotFound = QString::fromUtf8(sources::MsgFileNotFound);
    MsgOpenError = QString::fromUtf8(sources::MsgOpenError);
    MsgCreateError = QString::fromUtf8(sources::MsgCreateError);

    // A null Window sets the texts only and skips the hints.
    if (Window) {
        for (const THint& Hint : Hints) {
            // findChild searches all descendants, so buttons on ToolBar1, ToolBar2 and ToolBar3
            // are all found. A name with no matching button is skipped, and hidden buttons get
            // their hint too.
            if (auto* Button = Window->findChild<QAbstractButton*>(QLatin1String(Hint.Button)))
                Button->setToolTip(QString::fromLatin1(Hint.Text));
        }
    }

    // These texts do not depend on Window; a call with another window sets the same values again.
    TxtUniqueFound = QString::fromUtf8(sources::TxtUniqueFound);
    TxtIdle = QString::fromUtf8(sources::TxtIdle);
    TxtDownloading = QString::fromUtf8(sources::TxtDownloading);
    TxtReading = QString::fromUtf8(sources::TxtReading);
    TxtExtracting = QString::fromUtf8(sources::TxtExtracting);
    LanguageCode = QString::fromUtf8(sources::LanguageCode);
}

} // namespace harvix::shell
