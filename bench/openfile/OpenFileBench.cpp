// Opening a big text file into the real window on the offscreen platform and running Extract,
// as a user does: the file named as on the command line, loaded and extracted off the window's
// thread while the event loop runs. Prints times, the longest the event loop went unserved, the
// window's peak memory against the file's size, and harvix-extract's time on the same file.
// Asserts nothing.
//
//   bench_open_file              a generated 50 MB file of mail-like text
//   bench_open_file MB UNIQUE    generated, of that size and number of different addresses
//   bench_open_file --file PATH  a real file (bench/openfile/make_doc_corpus.sh makes one)
#include "AppFolder.h"
#include "Main.h"
#include "MessageBox.h"
#include "PlatformTestHooks.h"
#include "ShellTestHooks.h"
#include "StatusBar.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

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

double CpuSeconds(int Who) {
    rusage Usage{};
    getrusage(Who, &Usage);
    return static_cast<double>(Usage.ru_utime.tv_sec + Usage.ru_stime.tv_sec) +
           static_cast<double>(Usage.ru_utime.tv_usec + Usage.ru_stime.tv_usec) / 1e6;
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

// Runs until Done holds, noting the longest gap between two turns of the event loop.
qint64 RunUntil(QApplication& App, const std::function<bool()>& Done, qint64& LongestGapMs) {
    QElapsedTimer Clock, Gap;
    Clock.start();
    Gap.start();
    QTimer Ticker;
    Ticker.setInterval(5);
    QObject::connect(&Ticker, &QTimer::timeout,
                     [&] { LongestGapMs = std::max(LongestGapMs, Gap.restart()); });
    Ticker.start();
    while (!Done())
        App.processEvents(QEventLoop::WaitForMoreEvents, 50);
    return Clock.elapsed();
}

// harvix-extract --count on the file: wall and CPU seconds of the child.
std::pair<double, double> TimeExtractor(const std::string& Path) {
#ifdef HARVIX_EXTRACT_PATH
    QElapsedTimer Clock;
    Clock.start();
    const pid_t Child = fork();
    if (Child == 0) {
        freopen("/dev/null", "w", stdout);
        execl(HARVIX_EXTRACT_PATH, HARVIX_EXTRACT_PATH, "--count", Path.c_str(), nullptr);
        _exit(127);
    }
    int Status = 0;
    rusage Usage{};
    wait4(Child, &Status, 0, &Usage);
    const double Cpu = static_cast<double>(Usage.ru_utime.tv_sec + Usage.ru_stime.tv_sec) +
                       static_cast<double>(Usage.ru_utime.tv_usec + Usage.ru_stime.tv_usec) / 1e6;
    return {static_cast<double>(Clock.elapsed()) / 1000, Cpu};
#else
    (void)Path;
    return {0, 0};
#endif
}

} // namespace

int main(int Argc, char** Argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication App(Argc, Argv);
    QTemporaryDir Folder;
    harvix::shell::SetApplicationFolder(Folder.path());
    harvix::platform::SetMessageBoxInterceptor([](const harvix::platform::TMessageBoxRecord& Box) {
        std::fprintf(stderr, "box: %s\n", Box.Text.toUtf8().constData());
    });

    std::string Path;
    if (Argc > 2 && std::string(Argv[1]) == "--file") {
        Path = Argv[2];
    } else {
        const std::size_t Size = Argc > 1 ? std::stoul(Argv[1]) * 1000 * 1000 : 50 * 1000 * 1000;
        const std::size_t Unique = Argc > 2 ? std::stoul(Argv[2]) : 10000;
        Path = (Folder.path() + "/big.txt").toStdString();
        std::ofstream(Path, std::ios::binary) << MakeText(Size, Unique);
    }
    const double FileMb = static_cast<double>(std::ifstream(Path, std::ios::ate).tellg()) / 1e6;

    auto* Window = new harvix::shell::TForm1;
    Window->show();
    App.processEvents();
    // The peak counts from here: writing 5 resets the kernel's high-water mark.
    std::ofstream("/proc/self/clear_refs") << "5";
    const auto [RssBefore, PeakBefore] = MemoryMb();
    const double CpuBefore = CpuSeconds(RUSAGE_SELF);
    const double WindowCpuBefore = CpuSeconds(RUSAGE_THREAD);

    qint64 OpenGap = 0, ExtractGap = 0;
    Window->OpenFiles({QString::fromStdString(Path)}); // as named on the command line
    const qint64 OpenMs = RunUntil(
        App, [&] { return !Window->LoadRunning(); }, OpenGap);
    const auto [RssOpen, PeakOpen] = MemoryMb();
    const double CpuOpen = CpuSeconds(RUSAGE_SELF);
    const double WindowCpuOpen = CpuSeconds(RUSAGE_THREAD);

    Window->ToolButton1->click();
    const qint64 ExtractMs = RunUntil(
        App, [&] { return !Window->ExtractRunning(); }, ExtractGap);
    const auto [RssExtract, PeakExtract] = MemoryMb();
    const double CpuExtract = CpuSeconds(RUSAGE_SELF);
    const double WindowCpuExtract = CpuSeconds(RUSAGE_THREAD);
    const QString Count = Window->StatusBar1->PanelText(1);
    const long long Blocks = Window->Memo1->blockCount();

    // Stop half-way through a second load: how long until the window is idle again.
    qint64 StopGap = 0;
    Window->OpenFiles({QString::fromStdString(Path)});
    RunUntil(
        App, [&] { return Window->Memo1->document()->characterCount() > FileMb * 1e6 / 2; },
        StopGap);
    QElapsedTimer StopClock;
    StopClock.start();
    const double StopCpuBefore = CpuSeconds(RUSAGE_THREAD);
    Window->StopWork();
    const qint64 StopMs = StopClock.elapsed();
    const double StopCpuMs = (CpuSeconds(RUSAGE_THREAD) - StopCpuBefore) * 1000;

    const auto [ToolWall, ToolCpu] = TimeExtractor(Path);
    const double WindowWall = static_cast<double>(OpenMs + ExtractMs) / 1000;
    const double WindowCpu = CpuExtract - CpuBefore;

    std::printf("file: %.1f MB, %lld blocks in Memo1\n", FileMb, Blocks);
    std::printf("open:     %7lld ms wall, %5.2f s CPU, event loop unserved at most %lld ms\n",
                static_cast<long long>(OpenMs), CpuOpen - CpuBefore,
                static_cast<long long>(OpenGap));
    std::printf("Extract:  %7lld ms wall, %5.2f s CPU, event loop unserved at most %lld ms, "
                "panel 1: %s\n",
                static_cast<long long>(ExtractMs), CpuExtract - CpuOpen,
                static_cast<long long>(ExtractGap), Count.toUtf8().constData());
    std::printf("of that on the window's thread: open %.2f s, Extract %.2f s CPU\n",
                WindowCpuOpen - WindowCpuBefore, WindowCpuExtract - WindowCpuOpen);
    std::printf("Stop half-way through a load: idle after %lld ms wall, %.0f ms CPU\n",
                static_cast<long long>(StopMs), StopCpuMs);
    std::printf("harvix-extract --count: %.2f s wall, %.2f s CPU\n", ToolWall, ToolCpu);
    if (ToolWall > 0)
        std::printf("window against harvix-extract: %.1f x wall, %.1f x CPU (goal < 15)\n",
                    WindowWall / ToolWall, WindowCpu / std::max(ToolCpu, 0.001));
    std::printf("memory before open: %6.0f MB resident\n", RssBefore);
    std::printf("after open:         %6.0f MB resident, peak %.0f MB\n", RssOpen, PeakOpen);
    std::printf("after Extract:      %6.0f MB resident, peak %.0f MB\n", RssExtract, PeakExtract);
    std::printf("window's peak above its start: %.1f x the file (goal <= 4)\n",
                (PeakExtract - RssBefore) / FileMb);
    (void)PeakBefore;
    delete Window;
    return 0;
}
