// Reads every input of a batch in order and turns it into report rows and text for the pool:
// files by what they are, folders walked, archives member by member, documents through the
// document reader, web pages fetched, standard input streamed. Runs on one thread, so rows
// and messages come in the order the inputs are listed and walked.
#pragma once

#include "ArchiveWalk.h"
#include "BatchOptions.h"
#include "OrderedPool.h"
#include "TextFeed.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace harvix::cli {

class TBatchReader final : private sources::TArchiveVisitor {
public:
    TBatchReader(const TBatchOptions& Options, TOrderedPool& Pool,
                 std::atomic<std::uint64_t>& FilesFound);
    void ReadAll();

private:
    void ReadArgument(const std::string& Argument);
    void ReadUrl(const std::string& Url);
    void ReadStandardInput();
    void ReadFolder(const std::string& Folder);
    // A file named on the command line (links followed) or met in a folder walk.
    void ReadFile(const std::string& Name, const std::string& Path, bool Walked);
    // Reads an opened file, FIFO or stream by its type; Row is open.
    void ReadOpened(std::uint32_t Row, const std::string& Name, const std::string& Path, int Fd,
                    bool Regular);
    void ReadText(std::uint32_t Row, const std::string& Name, std::string Head, int Fd);
    void ReadArchive(std::uint32_t Row, const std::string& Name, std::string Head, int Fd);
    void ReadDocumentFile(std::uint32_t Row, const std::string& Path, const std::string& Extension);
    void ReadSpooledDocument(std::uint32_t Row, std::string Head, int Fd,
                             const std::string& Extension);

    std::uint32_t OpenRow(const std::string& Name);
    void EndRow(std::uint32_t Row, TInputStatus Status, std::string Message = {},
                std::string Detail = {});

    // Archive members.
    void BeginText(const std::string& Path) override;
    void Text(std::string_view Bytes) override;
    void BeginArchive(const std::string& Path) override;
    void EndMember(sources::TMemberStatus Status, const std::string& Detail) override;
    void Document(const std::string& Path, const std::string& File) override;
    void MemberRow(const std::string& Path, sources::TMemberStatus Status,
                   const std::string& Detail) override;

    const TBatchOptions& FOptions;
    TOrderedPool& FPool;
    TTextFeed FFeed;
    std::atomic<std::uint64_t>& FFilesFound;
    std::uint32_t FNextRow = 0;
    // Rows of the archives being walked, outermost first, with their paths, and the rows of
    // the members inside them that are open.
    struct TOpenMember {
        std::uint32_t Row;
        std::string Path;
        bool Archive;
        bool OwnRow; // false for the content of a single compressed file: the file's row
    };
    std::vector<TOpenMember> FOpen;
};

} // namespace harvix::cli
