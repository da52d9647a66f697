// Start-up: the single-instance test first, then the application, the main window, the about
// box and the event loop.
#include "Main.h"

#include "Aboutbox.h"
#include "Application.h"
#include "ComApartment.h"
#include "MessageBox.h"
#include "QuitSignals.h"
#include "SingleInstance.h"

#include <QApplication>
#include <memory>

int main(int argc, char** argv) {
    using namespace harvix;
    // Any outcome but another running instance goes on, a failed lock included.
    if (AcquireInstanceLock("Harvix") == TInstanceLock::AlreadyRunning) {
        // Only for the box: no window opens, and the running instance is not told.
        QApplication BoxOnly(argc, argv);
        WarningBox(QStringLiteral("Harvix is already running !"));
        return 0;
    }

    THarvixApplication Application(argc, argv);
    // A logout or kill closes the windows as the user would: the settings are kept.
    const TQuitSignals QuitSignals;
    com::CoInitializeEx(nullptr, com::COINIT_APARTMENTTHREADED);

    auto MainWindow = std::make_unique<TForm1>();
    // Owned by the main window, which it is centred on; hidden until About.
    Aboutform = new TAboutform(MainWindow.get());
    MainWindow->show();
    const int Result = Application.exec();

    // FormDestroy: settings written, clipboard left.
    Aboutform = nullptr;
    MainWindow.reset();
    com::CoUninitialize();
    return Result;
}
