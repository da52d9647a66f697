// config.ini: the dialogs' folders, read at start, written at exit, in the one place chosen at
// start.
#include "AppFolder.h"
#include "FileDialog.h"
#include "Language.h"
#include "Main.h"
#include "ProfileFile.h"
#include "SettingsPlace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>
#include <string>

namespace harvix::shell {

namespace {

constexpr const char* SettingsSection = "Config";

std::string Encode(const QString& Text) {
    return QFile::encodeName(Text).toStdString();
}
QString Decode(const std::string& Text) {
    return QFile::decodeName(QByteArray::fromStdString(Text));
}

// The folder to remember for a dialog: that of the file chosen in it, else its starting
// folder, ending in one "/".
QString RememberedFolder(const TFileDialog& Dialog) {
    if (const qsizetype Slash = Dialog.FileName.lastIndexOf(QLatin1Char('/')); Slash >= 0)
        return Dialog.FileName.left(Slash + 1);
    QString Folder = Dialog.InitialDir;
    if (!Folder.endsWith(QLatin1Char('/')))
        Folder += QLatin1Char('/');
    return Folder;
}

} // namespace

void TForm1::LoadSettings() {
    const QString Folder = ApplicationFolder();
    FSettingsPath = ChooseSettingsPath(Folder);
    const std::string Path = Encode(FSettingsPath);
    // A remembered folder that is gone, or names a file, gives way to the executable's folder.
    const auto ReadFolder = [&](const char* Key) {
        const QString Value =
            Decode(platform::GetPrivateProfileString(SettingsSection, Key, Encode(Folder), Path));
        return QFileInfo(Value).isDir() ? Value : Folder;
    };
    OpenDialog1->InitialDir = ReadFolder("OpenPath");
    SaveDialog1->InitialDir = ReadFolder("SavePath");
    SetDefaultLanguage(this);
}

void TForm1::SaveSettings() {
    const std::string FilePath = Encode(FSettingsPath);
    // The user's configuration folder may not exist yet; a failure shows in the first write.
    QDir().mkpath(QFileInfo(FSettingsPath).absolutePath());
    const auto Write = [&](const char* Key, const QString& Value) {
        if (!platform::WritePrivateProfileString(SettingsSection, Key, Encode(Value), FilePath))
            throw std::runtime_error("Unable to write to " + FilePath);
    };
    Write("OpenPath", RememberedFolder(*OpenDialog1));
    Write("SavePath", RememberedFolder(*SaveDialog1));
    Write("Language", LanguageCode);
}

} // namespace harvix::shell
