/*
 * Turns each command-line input into rows submitted to the ordered pool. Each input, folder entry
 * or archive member that gets its own row is opened by OpenRow and closed by EndRow with a status.
 * Text and documents go through FFeed, which is begun for a row, written to and ended. Archives
 * are walked with this object as the visitor; FOpen holds the stack of open members, so callbacks
 * can tell whether a path already has a row. Exceptions from one argument are caught in ReadAll
 * and reported on that argument's last row.
 */
#include "BatchReader.h"

#include "DownloadPage.h"
#include "FileExtensions.h"
#include "FileIO.h"
#include "FileLock.h"
#include "FileType.h"
#include "FolderWalk.h"
#include "Messages.h"
#include "OSInfo.h"
#include "PrivateFolder.h"
#include "ReadDocument.h"
#include "UniqueFd.h"
#include "UrlInput.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace harvix::cli {

namespace {

// A value not listed falls through to Failed.
TInputStatus StatusOf(sources::TMemberStatus Status) {
    switch (Status) {
    case sources::TMemberStatus::Ok:
        return TInputStatus::Ok;
    case sources::TMemberStatus::Skipped:
        return TInputStatus::Skipped;
    case sources::TMemberStatus::Damaged:
        return TInputStatus::Damaged;
    case sources::TMemberStatus::Guarded:
        return TInputStatus::Guarded;
    }
    return TInputStatus::Failed;
}

// Only Damaged and Guarded count as failures, which decides whether MsgOpenError goes with the
// row.
bool IsFailure(sources::TMemberStatus Status) {
    return Status == sources::TMemberStatus::Damaged || Status == sources::TMemberStatus::Guarded;
}

std::string ErrnoText(int Error) {
    return std::strerror(Error);
}

} // namespace

TBatchReader::TBatchReader(const TBatchOptions& Options, TOrderedPool& Pool,
                           std::atomic<std::uint64_t>& FilesFound)
    : FOptions(Options), FPool(Pool),
      FFeed(Pool, Options.ChunkSize,
            Options.IsTopLevelDomain ? &Options.IsTopLevelDomain : nullptr),
      FFilesFound(FilesFound) {}

void TBatchReader::ReadAll() {
    for (const std::string& Argument : FOptions.Inputs) {
        const std::uint32_t FirstRow = FNextRow;
        std::string Detail;
        try {
            ReadArgument(Argument);
            // On success, continue skips the failure handling below.
            continue;
        } catch (const std::bad_alloc&) {
            Detail = "out of memory";
        } catch (const std::exception& Failure) {
            Detail = Failure.what();
        }
        // What was held of the failed input goes; its last row carries the failure.
        FFeed.Abandon();
        FOpen.clear();
        // If the argument opened rows 5 to 7, row 7 carries the failure; if it opened none, a
        // fresh row is opened for it.
        const std::uint32_t Row = FNextRow > FirstRow ? FNextRow - 1 : OpenRow(Argument);
        EndRow(Row, TInputStatus::Failed, MsgOpenError, Detail);
    }
}

// Rows are numbered in the order they are opened, and every opened row counts as a file found,
// including missing and skipped ones.
std::uint32_t TBatchReader::OpenRow(const std::string& Name) {
    TChunkResult Event;
    Event.Input = FNextRow++;
    Event.OpensRow = true;
    Event.RowName = Name;
    FPool.SubmitReady(std::move(Event));
    ++FFilesFound;
    return FNextRow - 1;
}

void TBatchReader::EndRow(std::uint32_t Row, TInputStatus Status, std::string Message,
                          std::string Detail) {
    TChunkResult Event;
    Event.Input = Row;
    Event.EndsRow = true;
    Event.Status = Status;
    Event.Message = std::move(Message);
    Event.Detail = std::move(Detail);
    FPool.SubmitReady(std::move(Event));
}

// "-" is tested first, so an input named - is always standard input.
void TBatchReader::ReadArgument(const std::string& Argument) {
    if (Argument == "-")
        return ReadStandardInput();
    if (IsUrlInput(Argument))
        return ReadUrl(Argument);
    struct stat Info {};
    if (::stat(Argument.c_str(), &Info) != 0) {
        const int Error = errno;
        const std::uint32_t Row = OpenRow(Argument);
        // ENOENT and ENOTDIR mean the path does not exist; any other error reports its errno text.
        if (Error == ENOENT || Error == ENOTDIR)
            EndRow(Row, TInputStatus::Missing, MsgFileNotFound);
        else
            EndRow(Row, TInputStatus::Unreadable, MsgOpenError, ErrnoText(Error));
        return;
    }
    if (S_ISDIR(Info.st_mode)) {
        if (FOptions.Recursive)
            return ReadFolder(Argument);
        EndRow(OpenRow(Argument), TInputStatus::Failed, MsgOpenError,
               "a folder; -r reads it whole");
        return;
    }
    // Walked is false here, so a link named directly is followed.
    ReadFile(Argument, Argument, false);
}

void TBatchReader::ReadUrl(const std::string& Url) {
    const sources::TDownloadResult Download = sources::DownloadPage(Url);
    if (Download.Outcome != sources::TFetchOutcome::Fetched) {
        const bool Tls = Download.Outcome == sources::TFetchOutcome::TlsMissing;
        EndRow(OpenRow(Url), TInputStatus::Failed, Tls ? MsgSslMissing : MsgWebpageError,
               Download.Detail);
        return;
    }
    // A fetch that produced no file ends its row Ok with no text.
    if (Download.FileName.empty()) {
        EndRow(OpenRow(Url), TInputStatus::Ok);
        return;
    }
    // The downloaded file is removed whenever ReadUrl returns or throws. TRemove is declared after
    // Download, so it is destroyed while the name it refers to still exists.
    struct TRemove {
        const std::string& Path;
        ~TRemove() { std::remove(Path.c_str()); }
    } Remove{Download.FileName};
    ReadFile(Url, Download.FileName, false);
}

void TBatchReader::ReadStandardInput() {
    // Standard input has no path and is not a regular file, so a document arriving on it is
    // spooled first.
    const std::uint32_t Row = OpenRow("-");
    ReadOpened(Row, "-", "-", STDIN_FILENO, false);
}

void TBatchReader::ReadFolder(const std::string& Folder) {
    sources::WalkFolder(Folder, [&](const sources::TFolderEntry& Entry) {
        switch (Entry.Kind) {
        case sources::TFolderEntryKind::File:
            ReadFile(Entry.Path, Entry.Path, true);
            break;
        case sources::TFolderEntryKind::Skipped:
            EndRow(OpenRow(Entry.Path), TInputStatus::Skipped);
            break;
        case sources::TFolderEntryKind::Unreadable:
            EndRow(OpenRow(Entry.Path), TInputStatus::Unreadable, MsgOpenError,
                   ErrnoText(Entry.Error));
            break;
        }
    });
}

void TBatchReader::ReadFile(const std::string& Name, const std::string& Path, bool Walked) {
    const std::uint32_t Row = OpenRow(Name);
    // Links in a walked tree were skipped; one swapped in since is not followed either.
    // Opening a FIFO waits for a writer; one named as a document could never be read as one
    // anyway, since the document reader needs a regular file.
    struct stat Before {};
    if (::stat(Path.c_str(), &Before) == 0 && S_ISFIFO(Before.st_mode) &&
        sources::IsDocumentExtension(sources::ExtractFileExt(Path))) {
        EndRow(Row, TInputStatus::Unreadable, MsgOpenError,
               "not a regular file: a FIFO named as a document");
        return;
    }
    // O_NOCTTY keeps a terminal device from becoming the controlling terminal.
    base::UniqueFd File(
        ::open(Path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | (Walked ? O_NOFOLLOW : 0)));
    if (!File) {
        const int Error = errno;
        if (Error == ENOENT)
            EndRow(Row, TInputStatus::Missing, MsgFileNotFound);
        else
            EndRow(Row, TInputStatus::Unreadable, MsgOpenError, ErrnoText(Error));
        return;
    }
    struct stat Info {};
    // fstat checks the descriptor that was opened, so a name swapped since the stat above cannot
    // change the outcome.
    if (::fstat(File.Get(), &Info) != 0) {
        EndRow(Row, TInputStatus::Unreadable, MsgOpenError, ErrnoText(errno));
        return;
    }
    const bool Regular = S_ISREG(Info.st_mode);
    // A device may never end (/dev/zero) or change state when read.
    if (!Regular && !S_ISFIFO(Info.st_mode)) {
        EndRow(Row, TInputStatus::Failed, MsgOpenError, "not a regular file or FIFO");
        return;
    }
    // Only regular files are checked for locks.
    if (Regular && sources::IsFileLocked(Path)) {
        EndRow(Row, TInputStatus::Unreadable, MsgFileInUse);
        return;
    }
    ReadOpened(Row, Name, Path, File.Get(), Regular);
}

void TBatchReader::ReadOpened(std::uint32_t Row, const std::string& Name, const std::string& Path,
                              int Fd, bool Regular) {
    std::string Head;
    // The head is used to detect the file's type. A head shorter than FileTypeHeadSize means the
    // input ended within it.
    if (!sources::ReadHead(Fd, sources::FileTypeHeadSize, Head)) {
        EndRow(Row, TInputStatus::Unreadable, MsgOpenError, ErrnoText(errno));
        return;
    }
    const sources::TFileType Type = sources::DetectFileType(Path, Head);
    switch (Type.Kind) {
    case sources::TFileKind::Text:
        return ReadText(Row, Name, std::move(Head), Fd);
    case sources::TFileKind::Archive:
        return ReadArchive(Row, Name, std::move(Head), Fd);
    case sources::TFileKind::Document:
        break;
    }
    try {
        // A runtime_error from either check ends the row Failed with its text.
        if (sources::IsOfficeXExtension(Type.DocumentExtension) && sources::TOSInfo::Is64BitOS()) {
            EndRow(Row, TInputStatus::Failed, MsgOfficeX64);
            return;
        }
    } catch (const std::runtime_error& Failure) {
        EndRow(Row, TInputStatus::Failed, Failure.what());
        return;
    }
    // Regular files are read where they are; FIFOs and standard input are first copied to a file,
    // since the document reader needs one.
    if (Regular)
        ReadDocumentFile(Row, Path, Type.DocumentExtension);
    else
        ReadSpooledDocument(Row, std::move(Head), Fd, Type.DocumentExtension);
}

void TBatchReader::ReadText(std::uint32_t Row, const std::string& /*Name*/, std::string Head,
                            int Fd) {
    FFeed.Begin(Row);
    // Whole means the head already held all of the input, so no further read is made.
    const bool Whole = Head.size() < sources::FileTypeHeadSize;
    FFeed.Write(Head);
    Head = {};
    while (!Whole) {
        std::size_t Size = 0;
        // Bytes are read straight into the feed's buffer, and only the Got bytes read are
        // committed; EINTR retries the read.
        char* Room = FFeed.Room(Size);
        const ssize_t Got = ::read(Fd, Room, Size);
        if (Got < 0) {
            if (errno == EINTR)
                continue;
            const int Error = errno;
            // The feed is ended before the row's end event, as on success.
            FFeed.End();
            EndRow(Row, TInputStatus::Unreadable, MsgOpenError, ErrnoText(Error));
            return;
        }
        if (Got == 0)
            break;
        FFeed.Commit(static_cast<std::size_t>(Got));
    }
    FFeed.End();
    EndRow(Row, TInputStatus::Ok);
}

void TBatchReader::ReadArchive(std::uint32_t Row, const std::string& Name, std::string Head,
                               int Fd) {
    // The source is given the head already read as well as the descriptor, so the walk sees the
    // input from its first byte.
    sources::TDescriptorSource Source(std::move(Head), Fd);
    // A member reported under this same path, as in a single compressed file, reuses this row.
    FOpen.push_back({Row, Name, true, true});
    std::string Detail;
    const sources::TMemberStatus Status =
        sources::WalkArchive(Source, Name, FOptions.ArchiveLimits, *this, Detail);
    FOpen.pop_back();
    EndRow(Row, StatusOf(Status), IsFailure(Status) ? MsgOpenError : "", Detail);
}

void TBatchReader::ReadDocumentFile(std::uint32_t Row, const std::string& Path,
                                    const std::string& Extension) {
    // The reader finds the filter by the name's extension: a document known by its content
    // (REPORT.PDF, "download") is read through a link that carries the right one.
    std::unique_ptr<sources::TPrivateFolder> Folder;
    std::string Target = Path;
    // For example, a file named download detected as a PDF is read through a link named document
    // plus the detected extension in a private folder.
    if (sources::ExtractFileExt(Path) != Extension) {
        Folder = std::make_unique<sources::TPrivateFolder>();
        Target = Folder->Path() + "/document" + Extension;
        // The link's target is made absolute so it resolves from inside the private folder.
        const std::string Absolute = std::filesystem::absolute(Path).string();
        if (::symlink(Absolute.c_str(), Target.c_str()) != 0) {
            EndRow(Row, TInputStatus::Failed, MsgOpenError, ErrnoText(errno));
            return;
        }
    }
    // The text is scanned as the filter hands it out: a document is never held whole.
    FFeed.Begin(Row, true);
    const sources::TDocumentRead Read =
        sources::ReadDocumentChunks(Target, [&](std::string_view Text) {
            FFeed.Write(Text);
            // Returning true keeps the reader handing out text.
            return true;
        });
    FFeed.End();
    // The feed has already been ended whatever the outcome; a failed read marks the row Damaged.
    if (!Read.Ok) {
        EndRow(Row, TInputStatus::Damaged, MsgParseError, Read.Detail);
        return;
    }
    EndRow(Row, TInputStatus::Ok);
}

void TBatchReader::ReadSpooledDocument(std::uint32_t Row, std::string Head, int Fd,
                                       const std::string& Extension) {
    sources::TPrivateFolder Folder;
    const std::string File = Folder.Path() + "/document" + Extension;
    {
        // O_EXCL creates a new file, and mode 0600 gives access to the owner only.
        base::UniqueFd Out(::open(File.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        bool Written = Out && base::WriteAll(Out.Get(), Head);
        std::string Block(64 * 1024, '\0');
        while (Written) {
            // The input is copied in 64 KiB blocks. A result of 0 is a clean end; a negative one
            // is an error, which leaves Written false.
            const long long Got = base::ReadAll(Fd, Block.data(), Block.size());
            if (Got <= 0) {
                Written = Got == 0;
                break;
            }
            Written = base::WriteAll(Out.Get(),
                                     std::string_view(Block.data(), static_cast<std::size_t>(Got)));
        }
        // Reset closes the file, and a nonzero result from the close counts as a failed write.
        if (!Written || Out.Reset() != 0) {
            EndRow(Row, TInputStatus::Unreadable, MsgOpenError, ErrnoText(errno));
            return;
        }
    }
    ReadDocumentFile(Row, File, Extension);
}

// A member whose path matches the open entry on top of FOpen shares that row. Own records whether
// EndMember must end the row.
void TBatchReader::BeginText(const std::string& Path) {
    const bool Own = FOpen.empty() || FOpen.back().Path != Path;
    const std::uint32_t Row = Own ? OpenRow(Path) : FOpen.back().Row;
    FOpen.push_back({Row, Path, false, Own});
    FFeed.Begin(Row);
}

void TBatchReader::Text(std::string_view Bytes) {
    FFeed.Write(Bytes);
}

// A nested archive opens no feed; only its members' text reaches FFeed.
void TBatchReader::BeginArchive(const std::string& Path) {
    const bool Own = FOpen.empty() || FOpen.back().Path != Path;
    const std::uint32_t Row = Own ? OpenRow(Path) : FOpen.back().Row;
    FOpen.push_back({Row, Path, true, Own});
}

void TBatchReader::EndMember(sources::TMemberStatus Status, const std::string& Detail) {
    const TOpenMember Member = FOpen.back();
    FOpen.pop_back();
    // Only text members began a feed, so only they end one.
    if (!Member.Archive)
        FFeed.End();
    // The content of a single compressed file ends with the file's own row, which the
    // archive's end reports.
    if (!Member.OwnRow)
        return;
    EndRow(Member.Row, StatusOf(Status), IsFailure(Status) ? MsgOpenError : "", Detail);
}

void TBatchReader::Document(const std::string& Path, const std::string& File) {
    // FOpen gets no entry for a document, because ReadDocumentFile ends the row itself.
    const std::uint32_t Row =
        !FOpen.empty() && FOpen.back().Path == Path ? FOpen.back().Row : OpenRow(Path);
    ReadDocumentFile(Row, File, sources::ExtractFileExt(File));
}

void TBatchReader::MemberRow(const std::string& Path, sources::TMemberStatus Status,
                             const std::string& Detail) {
    const bool Own = FOpen.empty() || FOpen.back().Path != Path;
    // A success on a shared row is dropped, since that row's own end reports it; a failure is
    // recorded at once.
    if (!Own && !IsFailure(Status))
        return;
    const std::uint32_t Row = Own ? OpenRow(Path) : FOpen.back().Row;
    EndRow(Row, StatusOf(Status), IsFailure(Status) ? MsgOpenError : "", Detail);
}

} // namespace harvix::cli
