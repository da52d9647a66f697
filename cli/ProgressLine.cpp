/*
 * Draws one throttled progress line on a terminal. Message lines go through a cookie stream that
 * erases the line before writing them. Show and WriteMessage share FLock and FShown, so a redraw
 * and a message never interleave. Finish closes that stream first, flushing any unfinished
 * message, then erases the line. When the target is not a terminal, Show does nothing and
 * Messages() returns the terminal stream itself.
 */
#include "ProgressLine.h"

#include <cinttypes>
#include <sys/ioctl.h>
#include <unistd.h>

namespace harvix::cli {

namespace {

constexpr auto RedrawInterval = std::chrono::milliseconds(200);
// Back to the start of the line, then clear to its end.
constexpr const char* EraseLine = "\r\x1b[K";

// Uses decimal units: 999 gives "999 B", and 1,500,000 gives "1.50 MB". TB is the largest unit.
std::string Bytes(double Count) {
    static constexpr const char* Units[] = {"B", "kB", "MB", "GB", "TB"};
    std::size_t Unit = 0;
    while (Count >= 1000 && Unit + 1 < std::size(Units)) {
        Count /= 1000;
        ++Unit;
    }
    char Text[32];
    std::snprintf(Text, sizeof Text, Unit == 0 ? "%.0f %s" : "%.2f %s", Count, Units[Unit]);
    return Text;
}

} // namespace

std::string FormatProgress(const TProgress& Progress, double Seconds) {
    // The rate is in units of 10^6 bytes per second, and zero elapsed time gives 0: 12,300,000
    // bytes over 1 s shows 12.3 MB/s. snprintf cuts the text to 159 characters.
    const double Rate = Seconds > 0 ? double(Progress.BytesRead) / 1e6 / Seconds : 0.0;
    char Text[160];
    std::snprintf(Text, sizeof Text,
                  "%" PRIu64 "/%" PRIu64 " files, %s read, %.1f MB/s, %" PRIu64 " addresses",
                  Progress.FilesDone, Progress.FilesFound,
                  Bytes(double(Progress.BytesRead)).c_str(), Rate, Progress.AddressesSoFar);
    return Text;
}

TProgressLine::TProgressLine(std::FILE* Terminal)
    : FTerminal(Terminal), FStart(std::chrono::steady_clock::now()) {
    const int Fd = ::fileno(Terminal);
    FActive = Fd >= 0 && ::isatty(Fd);
    if (!FActive)
        return;
    winsize Size{};
    if (::ioctl(Fd, TIOCGWINSZ, &Size) == 0 && Size.ws_col > 1)
        FWidth = Size.ws_col - 1;
    cookie_io_functions_t Functions{};
    Functions.write = &TProgressLine::WriteMessage;
    // If this fails, FMessages stays null and Messages() falls back to FTerminal.
    FMessages = ::fopencookie(this, "w", Functions);
    // One write per message line, so a line is never split around a redraw.
    if (FMessages)
        std::setvbuf(FMessages, nullptr, _IOLBF, 4096);
}

TProgressLine::~TProgressLine() {
    Finish();
}

void TProgressLine::Show(const TProgress& Progress) {
    if (!FActive)
        return;
    const auto Now = std::chrono::steady_clock::now();
    std::lock_guard Guard(FLock);
    // The first draw always happens; later draws are at least 200 ms apart.
    if (FShown && Now - FLastDrawn < RedrawInterval)
        return;
    FLastDrawn = Now;
    std::string Line =
        FormatProgress(Progress, std::chrono::duration<double>(Now - FStart).count());
    if (FWidth > 0 && Line.size() > FWidth)
        Line.resize(FWidth);
    std::fputs(EraseLine, FTerminal);
    std::fputs(Line.c_str(), FTerminal);
    std::fflush(FTerminal);
    FShown = true;
}

void TProgressLine::Finish() {
    if (FMessages) {
        // Closing flushes a message part still buffered through WriteMessage. A second call, as
        // from the destructor, finds nothing to close or erase.
        std::fclose(FMessages);
        FMessages = nullptr;
    }
    std::lock_guard Guard(FLock);
    EraseLocked();
}

void TProgressLine::EraseLocked() {
    if (!FShown)
        return;
    std::fputs(EraseLine, FTerminal);
    std::fflush(FTerminal);
    FShown = false;
}

// stdio calls this with each buffered line; the count fwrite returns is passed back as what was
// written.
ssize_t TProgressLine::WriteMessage(void* Cookie, const char* Bytes, std::size_t Size) {
    auto* Self = static_cast<TProgressLine*>(Cookie);
    std::lock_guard Guard(Self->FLock);
    Self->EraseLocked();
    const std::size_t Written = std::fwrite(Bytes, 1, Size, Self->FTerminal);
    std::fflush(Self->FTerminal);
    return static_cast<ssize_t>(Written);
}

} // namespace harvix::cli
