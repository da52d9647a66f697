#include "Language.h"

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
    MsgFileInUse = QStringLiteral(
        "File is in use! Please close the application using the file and try again.");
    MsgEnterAddress = QStringLiteral("Please enter an address to continue.");
    MsgWebpageError = QStringLiteral("An error occured while trying to access the webpage, "
                                     "please check the address and internet connection.");
    MsgSslMissing = QStringLiteral(
        "SSL libraries are missing! Please install the libraries before loading SSL pages.");
    MsgParseError = QStringLiteral("An error has occured while parsing the file, please make "
                                   "sure the correct IFilters are installed!");
    MsgOfficeX64 = QStringLiteral("Office X files are currently not supported on a 64bit OS, "
                                  "please convert the file to Office 2003 format.");
    MsgFileNotFound = QStringLiteral("File does not exist!");
    MsgOpenError = QStringLiteral("An error occured while opening the file!");
    MsgCreateError = QStringLiteral("Error creating file!");

    if (Window) {
        for (const THint& Hint : Hints) {
            if (auto* Button = Window->findChild<QAbstractButton*>(QLatin1String(Hint.Button)))
                Button->setToolTip(QString::fromLatin1(Hint.Text));
        }
    }

    TxtUniqueFound = QStringLiteral("unique addresses found");
    TxtIdle = QStringLiteral("Idle");
    TxtDownloading = QStringLiteral("Downloading... Please wait");
    TxtReading = QStringLiteral("Reading contents...");
    TxtExtracting = QStringLiteral("Extracting e-mail addresses...");
    LanguageCode = QStringLiteral("EN");
}

} // namespace harvix
