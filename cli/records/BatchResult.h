// What one run of harvix-extract over all its inputs produces, before it is written out in
// one of the output formats: the distinct addresses in first-occurrence order and a row for
// every input that was reached (file, folder entry, archive member or URL).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace harvix::cli {

enum class TInputStatus { Ok, Skipped, Missing, Unreadable, Damaged, Guarded, Failed };

struct TInputRow {
    // The input path as reached: the argument, "/" and the path inside a folder, "!/" and the
    // path inside an archive. Raw bytes; writers turn bytes that are not UTF-8 into U+FFFD.
    std::string Input;
    TInputStatus Status = TInputStatus::Ok;
    std::uint64_t Addresses = 0;    // distinct addresses in this input
    std::uint64_t NewAddresses = 0; // of those, the ones no earlier input had
};

struct TAddressRow {
    std::string Address; // lower-cased
    std::uint64_t Occurrences = 0;
    std::string FirstSeenIn; // as TInputRow::Input
};

struct TBatchResult {
    std::vector<TAddressRow> Addresses;
    std::vector<TInputRow> Inputs;
    bool AnyFailed = false; // some input failed: exit 1, the result of the others still stands
};

struct TProgress {
    std::uint64_t FilesDone = 0;
    std::uint64_t FilesFound = 0;
    std::uint64_t BytesRead = 0;
    std::uint64_t AddressesSoFar = 0;
};

// Called now and then from the run, on one thread at a time.
using TProgressSink = std::function<void(const TProgress&)>;

} // namespace harvix::cli
