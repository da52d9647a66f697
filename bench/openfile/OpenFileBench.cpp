// Opening a 50 MB text file into the source view and running Extract on it, in the real window
// on the offscreen platform. Prints both times and the process memory; asserts nothing.
#include "AppFolder.h"
#include "Harvix.h"
#include "Lines.h"
#include "Main.h"
#include "MessageBox.h"
#include "PlainText.h"
#include "PlatformTestHooks.h"
#include "StatusBar.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

// Resident and peak resident memory of this process, in MB.
std::pair<double, double> MemoryMb() {
    std::ifstream Status("/proc/self/status");
    std::string Line;
    double Rss = 0, Peak = 0;
    while (std::getline(Status, Line)) {
        if (Line.rfind("VmRSS:", 0) == 0)
            Rss = std::stod(Line.substr(6)) / 1024;
        if (Line.rfind("VmHWM:", 0) == 0)
            Peak = std::stod(Line.substr(6)) / 1024;
    }
    return {Rss, Peak};
}

// Mail-like text: lines of prose, some with addresses, Unique of them different.
std::string MakeText(std::size_t Size, std::size_t Unique) {
    std::string Text;
    Text.reserve(Size + 200);
    for (std::size_t I = 0; Text.size() < Size; ++I) {
        const std::string User = std::to_string(I % Unique);
        Text += "From the desk of user" + User + " <user" + User + "@example" +
                std::to_string(I % Unique % 97) +
                ".org>, regarding the quarterly figures and the meeting on Tuesday.\r\n";
        Text += "Nothing to see on this line but words, numbers like 12.5 and a@ sign.\r\n";
    }
    Text.resize(Size);
    return Text;
}

} // namespace

int main(int Argc, char** Argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication App(Argc, Argv);
    // Arguments: the file's size in MB (50), the number of different addresses (10000).
    const std::size_t Size = Argc > 1 ? std::stoul(Argv[1]) * 1000 * 1000 : 50 * 1000 * 1000;
    const std::size_t Unique = Argc > 2 ? std::stoul(Argv[2]) : 10000;

    QTemporaryDir Folder;
    harvix::SetApplicationFolder(Folder.path());
    harvix::SetMessageBoxInterceptor([](const harvix::TMessageBoxRecord& Box) {
        std::fprintf(stderr, "box: %s\n", Box.Text.toUtf8().constData());
    });
    const std::string Path = (Folder.path() + "/big.txt").toStdString();
    std::ofstream(Path, std::ios::binary) << MakeText(Size, Unique);

    auto* Window = new harvix::TForm1;
    Window->show();
    App.processEvents();
    const auto [RssBefore, PeakBefore] = MemoryMb();

    QElapsedTimer Clock;
    Clock.start();
    std::string Decoded = harvix::LoadPlainFile(Path);
    const qint64 DecodeMs = Clock.elapsed();
    Decoded.clear();
    Decoded.shrink_to_fit();

    Clock.restart();
    Window->OpenInputFile(QString::fromStdString(Path), false);
    App.processEvents();
    const qint64 OpenMs = Clock.elapsed();
    const auto [RssOpen, PeakOpen] = MemoryMb();

    Clock.restart();
    Window->ToolButton1Click();
    App.processEvents();
    const qint64 ExtractMs = Clock.elapsed();
    const auto [RssExtract, PeakExtract] = MemoryMb();

    // Where Extract spends its time, step by step as the window takes it.
    Clock.restart();
    const QString Plain = Window->Memo1->toPlainText();
    const qint64 ToPlainMs = Clock.elapsed();
    Clock.restart();
    const QByteArray Utf8 = Plain.toUtf8();
    const qint64 ToUtf8Ms = Clock.elapsed();
    Clock.restart();
    harvix::THarvix Engine(
        harvix::TTextLines(std::string_view(Utf8.constData(), static_cast<size_t>(Utf8.size()))));
    const qint64 EngineMs = Clock.elapsed();
    Clock.restart();
    QPlainTextEdit ListView, OutlookView;
    ListView.setPlainText(QString::fromStdU16String(Engine.GetListText()));
    const qint64 ListMs = Clock.elapsed();
    Clock.restart();
    OutlookView.setPlainText(QString::fromStdU16String(Engine.GetOutlookText()));
    const qint64 OutlookMs = Clock.elapsed();

    const double FileMb = static_cast<double>(Size) / 1e6;
    std::printf("file: %.0f MB, %lld lines in the view\n", FileMb,
                static_cast<long long>(Window->Memo1->blockCount()));
    std::printf("read and decode alone:    %6lld ms\n", static_cast<long long>(DecodeMs));
    std::printf("open into Memo1:          %6lld ms (target 2000)\n",
                static_cast<long long>(OpenMs));
    std::printf("Extract:                  %6lld ms (target 1000), panel 1: %s\n",
                static_cast<long long>(ExtractMs),
                Window->StatusBar1->PanelText(1).toUtf8().constData());
    std::printf("  of which: text from Memo1 %lld ms, to UTF-8 %lld ms, engine %lld ms, list "
                "view %lld ms, Outlook view %lld ms (unshown views)\n",
                static_cast<long long>(ToPlainMs), static_cast<long long>(ToUtf8Ms),
                static_cast<long long>(EngineMs), static_cast<long long>(ListMs),
                static_cast<long long>(OutlookMs));
    std::printf("memory before open:       %6.0f MB resident\n", RssBefore);
    std::printf("after open:               %6.0f MB resident, peak %.0f MB\n", RssOpen, PeakOpen);
    std::printf("after Extract:            %6.0f MB resident, peak %.0f MB\n", RssExtract,
                PeakExtract);
    std::printf("window's share vs file:   %6.1f x resident, %.1f x peak (target < 4)\n",
                (RssExtract - RssBefore) / FileMb, (PeakExtract - PeakBefore) / FileMb);
    (void)PeakBefore;
    delete Window;
    return 0;
}
