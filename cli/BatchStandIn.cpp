// A plain sequential RunBatch over the input readers: one input after another, each read
// whole. The streaming, threaded pipeline takes its place.
#include "AsciiCase.h"
#include "BatchRun.h"
#include "Harvix.h"
#include "InputSources.h"
#include "Lines.h"
#include "Messages.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <unordered_map>
#include <unordered_set>

namespace harvix::cli {

namespace {

namespace fs = std::filesystem;

// Maps the reader's message text to a row status; any message not listed counts as Failed.
TInputStatus StatusOf(const std::string& Message) {
    if (Message == MsgFileNotFound)
        return TInputStatus::Missing;
    if (Message == MsgOpenError || Message == MsgFileInUse)
        return TInputStatus::Unreadable;
    if (Message == MsgParseError || Message == MsgOfficeX64)
        return TInputStatus::Damaged;
    return TInputStatus::Failed;
}

// The search lowers each byte of the line before comparing it with the lower-case marker, so
// "Message-ID:" and "MESSAGE-ID" both match.
bool HasMessageIdMarker(std::string_view Line) {
    constexpr std::string_view Marker = "message-id";
    return std::search(Line.begin(), Line.end(), Marker.begin(), Marker.end(),
                       [](char A, char B) { return base::AsciiLower(A) == B; }) != Line.end();
}

// Every accepted address of one input, lower-cased, repeats included, in order.
class TCollector final : public TLines::TVisitor {
public:
    TCollector(const TTopLevelDomainTest* IsTopLevel, std::vector<std::string>& Found)
        : FIsTopLevel(IsTopLevel), FFound(Found) {}

    void Visit(std::string_view Line) override {
        // A line holding the marker anywhere is skipped whole, so no address on it is collected.
        if (HasMessageIdMarker(Line))
            return;
        // Every '@' of the line is tried in turn; an empty result means no address was accepted at
        // that '@'.
        for (std::size_t At = Line.find('@'); At != std::string_view::npos;
             At = Line.find('@', At + 1)) {
            const std::string_view Address = ExtractAddressAt(Line, At, FIsTopLevel);
            if (Address.empty())
                continue;
            std::string& Lowered = FFound.emplace_back(Address);
            std::transform(Lowered.begin(), Lowered.end(), Lowered.begin(), base::AsciiLower);
        }
    }

private:
    const TTopLevelDomainTest* FIsTopLevel;
    std::vector<std::string>& FFound;
};

class TSequentialRun {
public:
    TSequentialRun(const TBatchOptions& Options, const TProgressSink& Progress, std::FILE* Err)
        : FOptions(Options), FProgress(Progress), FErr(Err) {}

    TBatchResult Run() {
        // Each argument starts counted as one file found; a folder takes its own count back and
        // adds its entries instead.
        FCounters.FilesFound = FOptions.Inputs.size();
        for (const std::string& Input : FOptions.Inputs)
            ReadArgument(Input);
        return std::move(FResult);
    }

private:
    void ReadArgument(const std::string& Input) {
        std::error_code Error;
        // "-" skips the folder test and always goes to ReadFile.
        if (Input != "-" && fs::is_directory(Input, Error)) {
            if (!FOptions.Recursive) {
                Fail(Input, TInputStatus::Unreadable,
                     std::string(MsgOpenError) + " (a folder: -r reads it whole)");
                return;
            }
            --FCounters.FilesFound;
            Walk(Input);
            return;
        }
        ReadFile(Input);
    }

    void Walk(const std::string& Folder) {
        std::vector<std::string> Names;
        std::error_code Error;
        // Names are gathered first and sorted, so a folder's entries are read in sorted order,
        // each subfolder whole before the next name.
        for (const fs::directory_entry& Entry : fs::directory_iterator(Folder, Error))
            Names.push_back(Entry.path().filename().string());
        // An error while listing fails the folder itself, and none of its entries gets a row.
        if (Error) {
            Fail(Folder, TInputStatus::Unreadable, std::string(MsgOpenError));
            return;
        }
        std::sort(Names.begin(), Names.end());
        FCounters.FilesFound += Names.size();
        const std::string Prefix = Folder.ends_with('/') ? Folder : Folder + "/";
        for (const std::string& Name : Names) {
            const std::string Path = Prefix + Name;
            // symlink_status does not follow links, so a link to a file or folder is neither read
            // nor walked: it falls to the Skipped row below.
            const fs::file_status Status = fs::symlink_status(Path, Error);
            if (fs::is_directory(Status)) {
                // A subfolder was counted with the names above; it is taken back and its own
                // entries are counted when it is walked.
                --FCounters.FilesFound;
                Walk(Path);
            } else if (fs::is_regular_file(Status)) {
                ReadFile(Path);
            } else {
                // Anything neither folder nor regular file gets a Skipped row with no addresses
                // and does not mark the batch failed.
                FResult.Inputs.push_back({Path, TInputStatus::Skipped, 0, 0});
                Done(0);
            }
        }
    }

    void ReadFile(const std::string& Path) {
        TInputText Text;
        const TInputResult Read = ReadInput(Path, Text);
        if (!Read.Ok) {
            Fail(Path, StatusOf(Read.Message),
                 Read.Detail.empty() ? Read.Message : Read.Message + " (" + Read.Detail + ")");
            return;
        }
        std::vector<std::string> Found;
        TCollector Collector(FOptions.IsTopLevelDomain ? &FOptions.IsTopLevelDomain : nullptr,
                             Found);
        TTextLines(Text.Text()).VisitLinesWithAt(Collector);

        TInputRow Row{Path, TInputStatus::Ok, 0, 0};
        std::unordered_set<std::string_view> Distinct;
        for (const std::string& Address : Found) {
            // FIndex maps each address to its place in FResult.Addresses; try_emplace inserts only
            // the first time, so the first input is kept as the address's source. Example: found
            // a, b, a with only a already known gives a two more occurrences, b one, Addresses 2,
            // NewAddresses 1.
            const auto [Where, New] = FIndex.try_emplace(Address, FResult.Addresses.size());
            if (New) {
                FResult.Addresses.push_back({Address, 0, Path});
                ++Row.NewAddresses;
            }
            ++FResult.Addresses[Where->second].Occurrences;
            // Distinct holds views of FIndex's keys, which stay in place when the map grows, so
            // Row.Addresses counts each address once per input.
            if (Distinct.insert(Where->first).second)
                ++Row.Addresses;
        }
        FResult.Inputs.push_back(std::move(Row));
        // The bytes counted are those of the text read; failures and skipped entries count 0.
        Done(Text.Text().size());
    }

    void Fail(const std::string& Input, TInputStatus Status, const std::string& Message) {
        // The message is written at once, so the error stream follows reading order.
        std::fprintf(FErr, "harvix-extract: %s: %s\n", Input.c_str(), Message.c_str());
        FResult.Inputs.push_back({Input, Status, 0, 0});
        FResult.AnyFailed = true;
        Done(0);
    }

    void Done(std::size_t Bytes) {
        ++FCounters.FilesDone;
        FCounters.BytesRead += Bytes;
        // AddressesSoFar is the number of distinct addresses so far; progress is reported after
        // every input, with no rate limit.
        FCounters.AddressesSoFar = FResult.Addresses.size();
        if (FProgress)
            FProgress(FCounters);
    }

    const TBatchOptions& FOptions;
    const TProgressSink& FProgress;
    std::FILE* FErr;
    TBatchResult FResult;
    std::unordered_map<std::string, std::size_t> FIndex;
    TProgress FCounters;
};

} // namespace

TBatchResult RunBatch(const TBatchOptions& Options, const TProgressSink& Progress,
                      std::FILE* Errors) {
    return TSequentialRun(Options, Progress, Errors).Run();
}

} // namespace harvix::cli
