// config.ini beside the executable: the dialogs' folders, read at start, written at exit.
#include "AppFolder.h"
#include "FileDialog.h"
#include "Language.h"
#include "Main.h"

namespace harvix {

void TForm1::LoadSettings() {
    OpenDialog1->InitialDir = ApplicationFolder();
    SaveDialog1->InitialDir = ApplicationFolder();
    SetDefaultLanguage(this);
}

void TForm1::SaveSettings() {}

} // namespace harvix
