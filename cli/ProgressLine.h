// The progress of a run on standard error when that is a terminal: one line, rewritten in
// place, erased when the run ends. Failure lines written meanwhile go through Messages(),
// which takes the progress line away first so that they stand on lines of their own.
#pragma once

#include "BatchResult.h"

#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>

namespace harvix::cli {

// "3/12 files, 1.50 MB read, 12.3 MB/s, 42 addresses"
std::string FormatProgress(const TProgress& Progress, double Seconds);

class TProgressLine {
public:
    // Draws only when Terminal is a terminal; otherwise every call passes through or does
    // nothing.
    explicit TProgressLine(std::FILE* Terminal);
    TProgressLine(const TProgressLine&) = delete;
    TProgressLine& operator=(const TProgressLine&) = delete;
    ~TProgressLine();

    bool Active() const { return FActive; }
    // Redraws at most a few times a second; the first call draws at once.
    void Show(const TProgress& Progress);
    // Takes the line away for good.
    void Finish();
    // Where failure lines go while the run is under way.
    std::FILE* Messages() { return FMessages ? FMessages : FTerminal; }

private:
    static ssize_t WriteMessage(void* Cookie, const char* Bytes, std::size_t Size);
    void EraseLocked();

    std::FILE* FTerminal;
    std::FILE* FMessages = nullptr;
    bool FActive = false;
    bool FShown = false;
    std::size_t FWidth = 0; // longest line the terminal holds without wrapping
    std::mutex FLock;
    std::chrono::steady_clock::time_point FStart;
    std::chrono::steady_clock::time_point FLastDrawn;
};

} // namespace harvix::cli
