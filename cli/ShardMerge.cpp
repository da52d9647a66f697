/*
 * Joins json result files into one result. Each shard, or standard input for "-", is read line by
 * line through TLineReader. Every line is parsed as an address row, and TMerge adds it to a result
 * indexed by address, in order of first appearance across the shards as given. The first
 * unreadable shard or bad line is reported on Err and ends the whole merge with no result. The
 * merged result carries no input rows.
 */
#include "ShardMerge.h"

#include "FileIO.h"
#include "Messages.h"
#include "ShardLine.h"
#include "UniqueFd.h"

#include <absl/container/flat_hash_map.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <unistd.h>

namespace harvix::cli {

namespace {

// No result line comes near this; a file without line breaks must not fill memory.
constexpr std::size_t MaxLineLength = 1 << 20;

// Hands out the lines of a descriptor one by one, without the line break.
class TLineReader {
public:
    explicit TLineReader(int Fd) : FFd(Fd) {}

    // False at the end of the input, or with Error set (errno, or EFBIG for a line too long).
    bool Next(std::string& Line, int& Error) {
        // Example: from a buffer holding "ab\ncd", the first call yields "ab". The next call
        // carries "cd" into Line and refills the buffer, and at the end of the input "cd" is
        // returned as a last line.
        Line.clear();
        for (;;) {
            const std::size_t Break = FBuffer.find('\n', FPos);
            if (Break != std::string::npos) {
                Line.append(FBuffer, FPos, Break - FPos);
                FPos = Break + 1;
                return CheckLength(Line, Error);
            }
            Line.append(FBuffer, FPos);
            FBuffer.clear();
            FPos = 0;
            // Checked before each read, so Line never grows past MaxLineLength plus one 64 KiB
            // read before EFBIG stops it.
            if (!CheckLength(Line, Error))
                return false;
            FBuffer.resize(1 << 16);
            const long long Got = base::ReadAll(FFd, FBuffer.data(), FBuffer.size());
            if (Got < 0) {
                Error = errno;
                return false;
            }
            FBuffer.resize(static_cast<std::size_t>(Got));
            // An empty Line here means the input ended right after a line break, so a final break
            // is not reported as a blank line.
            if (Got == 0)
                return !Line.empty(); // a last line without its break
        }
    }

private:
    static bool CheckLength(const std::string& Line, int& Error) {
        if (Line.size() <= MaxLineLength)
            return true;
        Error = EFBIG;
        return false;
    }

    int FFd;
    std::string FBuffer;
    std::size_t FPos = 0;
};

class TMerge {
public:
    explicit TMerge(std::FILE* Err) : FErr(Err) {}

    bool AddShard(const std::string& Shard) {
        base::UniqueFd Owned;
        int Fd = STDIN_FILENO;
        if (Shard != "-") {
            Owned = base::UniqueFd(::open(Shard.c_str(), O_RDONLY | O_CLOEXEC));
            if (!Owned) {
                if (errno == ENOENT)
                    return Fail(Shard, MsgFileNotFound);
                return Fail(Shard, std::string(MsgOpenError) + " (" + std::strerror(errno) + ")");
            }
            Fd = Owned.Get();
        }
        TLineReader Reader(Fd);
        std::string Line;
        TAddressRow Row;
        std::string Why;
        int Error = 0;
        // Numbers count from 1 and name the offending line in the message; Row is reused, each
        // successful parse filling all three fields.
        for (std::size_t Number = 1; Reader.Next(Line, Error); ++Number) {
            if (!ParseShardLine(Line, Row, Why) || !Add(std::move(Row), Why))
                return Fail(Shard, "line " + std::to_string(Number) +
                                       " is not a result line of --format json (" + Why + ")");
        }
        // A false from Next with Error still 0 is the clean end of the input.
        if (Error == EFBIG)
            return Fail(Shard, "a line is longer than any result line of --format json");
        if (Error != 0)
            return Fail(Shard, std::string(MsgOpenError) + " (" + std::strerror(Error) + ")");
        return true;
    }

    TBatchResult Take() { return std::move(FResult); }

private:
    bool Add(TAddressRow&& Row, std::string& Why) {
        // The new entry's index is the row's future position in Addresses, which the push_back
        // below makes true.
        const auto [Where, New] = FIndex.try_emplace(Row.Address, FResult.Addresses.size());
        if (New) {
            FResult.Addresses.push_back(std::move(Row));
            return true;
        }
        // A repeated address only adds to the count; the later row's first_seen_in is dropped, so
        // the earliest shard keeps its own.
        std::uint64_t& Sum = FResult.Addresses[Where->second].Occurrences;
        // Example: with Sum at max−1, adding 2 gives 2 > 1, which is refused rather than wrapped.
        if (Row.Occurrences > std::numeric_limits<std::uint64_t>::max() - Sum) {
            Why = "occurrences beyond counting";
            return false;
        }
        Sum += Row.Occurrences;
        return true;
    }

    // Always false, so callers can return it directly.
    bool Fail(const std::string& Shard, const std::string& Text) {
        std::fprintf(FErr, "harvix-extract: %s: %s\n", Shard.c_str(), Text.c_str());
        return false;
    }

    std::FILE* FErr;
    TBatchResult FResult;
    // Open addressing: a merge looks up every row of every shard.
    absl::flat_hash_map<std::string, std::size_t> FIndex;
};

} // namespace

std::optional<TBatchResult> MergeShards(const std::vector<std::string>& Shards, std::FILE* Err) {
    TMerge Merge(Err);
    for (const std::string& Shard : Shards)
        if (!Merge.AddShard(Shard))
            return std::nullopt;
    return Merge.Take();
}

} // namespace harvix::cli
