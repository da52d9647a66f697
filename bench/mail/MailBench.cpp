// Mailbox speed: a generated mailbox (1 GB unless a size in MB is given, or an existing file)
// read message by message by the mail walker with its attachment readers, beside `wc -l` on the
// same file. The walker's text is drained after each message, as a producer hands it on.
// Prints figures and peak memory; never fails on them.
#include "MailReaders.h"
#include "MailText.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace harvix::filters;

namespace {

// CPU time of the whole process, all threads included, in seconds.
double CpuSeconds() {
    timespec Now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &Now);
    return static_cast<double>(Now.tv_sec) + static_cast<double>(Now.tv_nsec) / 1e9;
}

// Wall seconds on the steady clock since Start.
double Since(std::chrono::steady_clock::time_point Start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}

// On Linux ru_maxrss is in kilobytes; main divides the result by 1024 to print megabytes.
long PeakKilobytes() {
    rusage Usage{};
    getrusage(RUSAGE_SELF, &Usage);
    return Usage.ru_maxrss;
}

// Plain, quoted-printable, base64 and multipart messages in turn, a few kilobytes each.
void Generate(const std::string& Path, std::uint64_t Bytes) {
    std::ofstream Out(Path, std::ios::binary);
    std::string Body;
    for (int Line = 0; Line < 40; ++Line)
        Body += "Line " + std::to_string(Line) + " of the minutes, write to member" +
                std::to_string(Line) + "@example.org or the desk.\n";
    const std::string Encoded =
        "R3LDvMOfZSBmcm9tIHRoZSBib2F0aG91c2UsIHdyaXRlIHRvIGJhc2U2NEBleGFtcGxlLm9yZy4K\n";
    std::uint64_t Written = 0;
    // The check comes before each message, so the file exceeds Bytes by less than one message. N %
    // 5000 cycles the senders over 5000 addresses.
    for (std::uint64_t N = 0; Written < Bytes; ++N) {
        std::string Message = "From sender@example.com Mon Jan  1 00:00:00 2024\n"
                              "From: =?UTF-8?Q?J=C3=BCrgen?= <juergen" +
                              std::to_string(N % 5000) +
                              "@example.com>\nTo: list@example.org\n"
                              "Message-ID: <" +
                              std::to_string(N) + "@mail.example.com>\nSubject: minutes " +
                              std::to_string(N) + "\nMIME-Version: 1.0\n";
        // N % 3 chooses the kind of message: 0 is plain UTF-8 with a quoted ">From" line, 1 is
        // quoted-printable Latin-1, and 2 is multipart with a base64 HTML part.
        switch (N % 3) {
        case 0:
            Message += "Content-Type: text/plain; charset=utf-8\n\n" + Body + ">From the archive\n";
            break;
        case 1:
            Message += "Content-Type: text/plain; charset=iso-8859-1\n"
                       "Content-Transfer-Encoding: quoted-printable\n\n" +
                       Body + "Gr=FC=DFe\n";
            break;
        default:
            Message += "Content-Type: multipart/alternative; boundary=\"b\"\n\n--b\n"
                       "Content-Type: text/plain\n\n" +
                       Body +
                       "--b\nContent-Type: text/html; charset=utf-8\n"
                       "Content-Transfer-Encoding: base64\n\n" +
                       Encoded + "--b--\n";
            break;
        }
        // The blank line ends the message, so the next "From " line opens a new one.
        Message += "\n";
        Out << Message;
        Written += Message.size();
    }
}

struct Timing {
    double Wall = 0;
    double Cpu = 0;
};

// Wall and CPU time of `wc -l` on Path; a loaded machine stretches the first, not the second.
Timing TimeWcLines(const std::string& Path) {
    const auto Start = std::chrono::steady_clock::now();
    // The child sends its output to /dev/null and runs wc. If exec fails it exits with 127, the
    // shell's code for a command that was not found.
    const pid_t Child = fork();
    if (Child == 0) {
        const int Null = open("/dev/null", O_WRONLY);
        dup2(Null, STDOUT_FILENO);
        execlp("wc", "wc", "-l", Path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int Status = 0;
    rusage Usage{};
    // wait4 returns the child's own rusage, so the CPU figure covers wc alone.
    wait4(Child, &Status, 0, &Usage);
    const auto Seconds = [](const timeval& T) {
        return static_cast<double>(T.tv_sec) + static_cast<double>(T.tv_usec) / 1e6;
    };
    return {Since(Start), Seconds(Usage.ru_utime) + Seconds(Usage.ru_stime)};
}

} // namespace

int main(int Argc, char** Argv) {
    std::string Path;
    bool Generated = false;
    // An argument that names an existing file is read as it stands; otherwise it is taken as a
    // size in megabytes.
    if (Argc > 1 && fs::exists(Argv[1])) {
        Path = Argv[1];
    } else {
        const std::uint64_t Megabytes = Argc > 1 ? std::strtoull(Argv[1], nullptr, 10) : 1024;
        Path = (fs::temp_directory_path() / ("harvix-bench-" + std::to_string(getpid()) + ".mbox"))
                   .string();
        // Megabytes << 20 turns the size into bytes; the default of 1024 gives 1,073,741,824.
        Generate(Path, Megabytes << 20);
        Generated = true;
    }
    // The size is in MiB, matching the shift used when generating.
    const double Size = static_cast<double>(fs::file_size(Path)) / (1 << 20);
    std::printf("mailbox: %s, %.0f MB\n", Path.c_str(), Size);

    // Warm the page cache so both readers start alike.
    TimeWcLines(Path);
    const Timing Wc = TimeWcLines(Path);

    std::size_t Messages = 0;
    std::size_t Units = 0;
    DocumentText Text;
    // The callback runs once per message. It counts the message, and taking the chunks both adds
    // their sizes to Units and keeps Text from growing across the mailbox.
    MailReading How{AttachmentReaderFor, [&] {
                        ++Messages;
                        for (const auto& Chunk : Text.TakeChunks())
                            Units += Chunk.size();
                    }};
    // CPU and wall time are measured around ReadMailFile alone.
    const double Cpu = CpuSeconds();
    const auto Start = std::chrono::steady_clock::now();
    const harvix::platform::HRESULT Result = ReadMailFile(Path, Text, How);
    const double Wall = Since(Start);
    const double Used = CpuSeconds() - Cpu;

    std::printf("mail walker: %.2f s (%.2f s CPU), %.0f MB/s (%.0f MB/s of CPU), %zu messages, "
                "%zu units, result %08x\n",
                Wall, Used, Size / Wall, Size / Used, Messages, Units,
                static_cast<unsigned>(Result));
    std::printf("wc -l:       %.2f s (%.2f s CPU), %.0f MB/s (%.0f MB/s of CPU)\n", Wc.Wall, Wc.Cpu,
                Size / Wc.Wall, Size / Wc.Cpu);
    std::printf("peak memory: %ld MB\n", PeakKilobytes() / 1024);
    // Only a mailbox generated here is deleted; a file that was given is left in place.
    if (Generated)
        fs::remove(Path);
    return 0;
}
