// Start-up: the single-instance test first, then the application, the main window, the about
// box and the event loop.
#include "Main.h"

#include "Aboutbox.h"
#include "Application.h"
#include "ComApartment.h"
#include "FileHandOver.h"
#include "MessageBox.h"
#include "QuitSignals.h"
#include "SingleInstance.h"

#include <QApplication>
#include <memory>

int main(int argc, char** argv) {
    using namespace harvix;
    // Any outcome but another running instance goes on, a failed lock included.
    const platform::TInstanceLock Lock = platform::AcquireInstanceLock("Harvix");
    if (Lock == platform::TInstanceLock::AlreadyRunning) {
        // No window opens here: files named go to the running window, else the box says why.
        QApplication BoxOnly(argc, argv);
        const QStringList Files = shell::FilesFromArguments(BoxOnly.arguments().mid(1));
        if (!Files.isEmpty() && shell::HandFilesOver(shell::FileHandOverSocket(), Files))
            return 0;
        platform::WarningBox(QStringLiteral("Harvix is already running !"));
        return 0;
    }

    shell::THarvixApplication Application(argc, argv);
    // A logout or kill closes the windows as the user would: the settings are kept.
    const shell::TQuitSignals QuitSignals;
    platform::CoInitializeEx(nullptr, platform::COINIT_APARTMENTTHREADED);

    auto MainWindow = std::make_unique<shell::TForm1>();
    // Owned by the main window, which it is centred on; hidden until About.
    shell::Aboutform = new shell::TAboutform(MainWindow.get());
    if (Lock == platform::TInstanceLock::Acquired)
        MainWindow->ListenForFiles(shell::FileHandOverSocket());
    MainWindow->show();
    // Files named on the command line open as if chosen in Open, once the window is up.
    const QStringList Files = shell::FilesFromArguments(Application.arguments().mid(1));
    if (!Files.isEmpty())
        MainWindow->OpenFiles(Files);
    const int Result = Application.exec();

    // FormDestroy: settings written, clipboard left.
    shell::Aboutform = nullptr;
    MainWindow.reset();
    platform::CoUninitialize();
    return Result;
}
