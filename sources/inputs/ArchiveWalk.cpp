/*
 * Streams an archive through libarchive level by level and hands each member to a TArchiveVisitor
 * as text, as a nested archive, as a spooled document file or as a single row. WalkArchive builds
 * one TWalker. WalkOutermost wraps the TByteSource, WalkLevel opens a handle over a TLevelInput
 * and loops over headers, and ReadMember reads a head, types it with DetectFileType and branches.
 * A nested archive's TLevelInput pulls from the outer member through ReadData, so WalkLevel
 * recurses with each level's bytes read on demand from the level above. All levels share one
 * walker's counters and trip flag, so a guard tripped deep inside stops every level.
 */
#include "ArchiveWalk.h"

#include "FileExtensions.h"
#include "FileIO.h"
#include "FileType.h"
#include "PrivateFolder.h"
#include "UniqueFd.h"

#include <archive.h>
#include <archive_entry.h>
#include <cerrno>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <new>
#include <vector>

namespace harvix::sources {
namespace {

// One block per read: each TLevelInput keeps its own buffer of this size, and text and document
// members are read in blocks of it too.
constexpr std::size_t BlockSize = 64 * 1024;

// Lets TArchivePtr free the handle on every return path of WalkLevel, the early Failed ones
// included.
struct TArchiveFree {
    void operator()(archive* A) const { archive_read_free(A); }
};
using TArchivePtr = std::unique_ptr<archive, TArchiveFree>;

// What one level of archive reads from: the outermost file, or a member of the level above.
struct TLevelInput {
    // Returns up to the given count of bytes, 0 at the end, or -1 with errno set; ReadCallback
    // takes its error text from errno.
    std::function<long long(char*, std::size_t)> Read;
    // Empty when the level cannot seek.
    std::function<long long(long long, int)> Seek;
    // ReadCallback hands libarchive a pointer into this buffer, so it must stay unchanged until
    // the same level's next read callback.
    std::vector<char> Buffer = std::vector<char>(BlockSize);
};

// Nothing may unwind through libarchive: a failure becomes the archive's error, with its text.
void SetCaughtError(archive* A) {
    // Rethrows the exception in flight, so this may only be called from inside a catch handler;
    // outside one, throw; ends the program.
    try {
        throw;
    } catch (const std::bad_alloc&) {
        archive_set_error(A, ENOMEM, "%s", std::strerror(ENOMEM));
    } catch (const std::exception& Failure) {
        archive_set_error(A, EIO, "%s", Failure.what());
    } catch (...) {
        archive_set_error(A, EIO, "unknown failure");
    }
}

// libarchive's read callback: returns the count placed in the level's buffer, 0 at the end, or -1
// after setting the archive's error.
la_ssize_t ReadCallback(archive* A, void* Client, const void** Block) {
    auto* Input = static_cast<TLevelInput*>(Client);
    long long Got = -1;
    try {
        Got = Input->Read(Input->Buffer.data(), Input->Buffer.size());
    } catch (...) {
        SetCaughtError(A);
        return -1;
    }
    if (Got < 0) {
        // A nested level's Read sets EIO before returning -1, so this text is never a stale errno
        // from elsewhere.
        archive_set_error(A, errno, "%s", std::strerror(errno));
        return -1;
    }
    *Block = Input->Buffer.data();
    return static_cast<la_ssize_t>(Got);
}

// Registered only when the level has a Seek; a thrown failure becomes ARCHIVE_FATAL, while a -1
// from Seek is passed back as it is.
la_int64_t SeekCallback(archive* A, void* Client, la_int64_t Offset, int Whence) {
    auto* Input = static_cast<TLevelInput*>(Client);
    try {
        return Input->Seek(Offset, Whence);
    } catch (...) {
        SetCaughtError(A);
        return ARCHIVE_FATAL;
    }
}

// The name a single compressed file's content goes by: "a.pdf.gz" holds "a.pdf".
std::string WithoutCompressionSuffix(const std::string& Path) {
    // Case matters: "x.Z" loses its suffix but "x.z" does not, and a name that is only a suffix,
    // such as ".gz", comes back whole.
    for (std::string_view Suffix : {".gz", ".bz2", ".xz", ".zst", ".lz", ".lzma", ".Z"})
        if (Path.size() > Suffix.size() && Path.ends_with(Suffix))
            return Path.substr(0, Path.size() - Suffix.size());
    return Path;
}

class TWalker {
public:
    TWalker(const TArchiveLimits& Limits, TArchiveVisitor& Visitor)
        : FLimits(Limits), FVisitor(Visitor) {}

    TMemberStatus WalkOutermost(TByteSource& Source, const std::string& Path, std::string& Detail) {
        TLevelInput Input;
        // Only bytes taken from the outermost source count as consumed; nested levels read
        // expanded data, which ReadData counts instead.
        Input.Read = [&](char* Buffer, std::size_t Size) {
            const long long Got = Source.Read(Buffer, Size);
            if (Got > 0)
                FConsumed += static_cast<std::uint64_t>(Got);
            return Got;
        };
        // Probes with a zero move from the current position: a source that answers with a position
        // can seek, and only then gets a seek callback.
        if (Source.Seek(0, SEEK_CUR) >= 0)
            Input.Seek = [&](long long Offset, int Whence) { return Source.Seek(Offset, Whence); };
        return WalkLevel(Input, Path, 1, Detail);
    }

private:
    // Input must outlive the handle; Archive is freed before this returns, so a TLevelInput local
    // to the caller is enough.
    TMemberStatus WalkLevel(TLevelInput& Input, const std::string& Path, int Depth,
                            std::string& Detail) {
        TArchivePtr Archive(archive_read_new());
        if (!Archive) {
            Detail = std::strerror(ENOMEM);
            return TMemberStatus::Damaged;
        }
        archive_read_support_filter_all(Archive.get());
        // Archive formats with a binary mark only: the text formats (mtree, warc) would take
        // a compressed log for a list of files, and mtree names files on this disk.
        for (const auto Support :
             {archive_read_support_format_tar, archive_read_support_format_zip,
              archive_read_support_format_7zip, archive_read_support_format_cpio,
              archive_read_support_format_ar, archive_read_support_format_rar,
              archive_read_support_format_rar5, archive_read_support_format_iso9660,
              archive_read_support_format_cab, archive_read_support_format_lha,
              archive_read_support_format_xar, archive_read_support_format_raw})
            Support(Archive.get());
        archive_read_set_callback_data(Archive.get(), &Input);
        archive_read_set_read_callback(Archive.get(), ReadCallback);
        if (Input.Seek)
            archive_read_set_seek_callback(Archive.get(), SeekCallback);
        // A failure to open becomes Damaged, or Guarded when the guard tripped while libarchive
        // read the first blocks.
        if (archive_read_open1(Archive.get()) != ARCHIVE_OK)
            return Failed(Archive.get(), Detail);

        for (;;) {
            archive_entry* Entry = nullptr;
            const int Result = archive_read_next_header(Archive.get(), &Entry);
            if (Result == ARCHIVE_EOF)
                return TMemberStatus::Ok;
            // Warnings pass; only ARCHIVE_FAILED and ARCHIVE_FATAL end the level.
            if (Result < ARCHIVE_WARN)
                return Failed(Archive.get(), Detail);
            // With the raw format, a single compressed file is one member with no useful name of
            // its own, so it takes the level's Path.
            const bool Raw = archive_format(Archive.get()) == ARCHIVE_FORMAT_RAW;
            const char* Name = archive_entry_pathname(Entry);
            const std::string MemberPath = Raw ? Path : Path + "!/" + (Name ? Name : "");
            const auto Type = archive_entry_filetype(Entry);
            // Folder entries yield no row at all.
            if (Type == AE_IFDIR)
                continue;
            // Links, devices and hard-link entries are reported as Skipped without reading their
            // data; the next header read passes over it.
            if (Type != AE_IFREG || archive_entry_hardlink(Entry)) {
                FVisitor.MemberRow(MemberPath, TMemberStatus::Skipped, {});
                continue;
            }
            // For a raw member, DetectFileType sees the outer name without its compression suffix,
            // since Path names the compressed file rather than its content.
            const std::string TypeName = Raw ? WithoutCompressionSuffix(Path) : MemberPath;
            // False comes back only once the guard has tripped or a document's remaining data
            // could not be skipped; a single damaged member does not end the level.
            if (!ReadMember(Archive.get(), MemberPath, TypeName, Depth))
                return Failed(Archive.get(), Detail);
        }
    }

    // The archive's error, or the guard's when it tripped.
    TMemberStatus Failed(archive* Archive, std::string& Detail) {
        // A tripped guard takes precedence: the archive's own error is then only the echo of the
        // -1 that ReadData returned.
        if (FTripped) {
            Detail = FGuardDetail;
            return TMemberStatus::Guarded;
        }
        const char* Text = archive_error_string(Archive);
        Detail = Text ? Text : "unreadable archive";
        return TMemberStatus::Damaged;
    }

    // Member data through the guard. -1 on a read error or when the guard trips.
    long long ReadData(archive* Archive, char* Buffer, std::size_t Size) {
        // Once tripped, every later read at any level fails at once, so all open levels unwind
        // without expanding more.
        if (FTripped)
            return -1;
        const la_ssize_t Got = archive_read_data(Archive, Buffer, Size);
        if (Got < 0)
            return -1;
        // Counts every level together: a nested archive's bytes count once as the outer member's
        // data and again as its own members' data.
        FExpanded += static_cast<std::uint64_t>(Got);
        if (FExpanded > FLimits.MaxExpandedBytes) {
            Trip("expands past " + std::to_string(FLimits.MaxExpandedBytes) + " bytes");
            return -1;
        }
        // Integer ratio, judged only past the floor, so small archives that compress well are
        // never held to it; the max with 1 keeps the division defined before anything is consumed.
        // With a limit of 250 and 1 MiB consumed, 251 MiB expanded gives 251 and trips, while
        // 250.9 MiB gives 250 and does not.
        if (FExpanded > FLimits.RatioFloorBytes &&
            FExpanded / std::max<std::uint64_t>(FConsumed, 1) > FLimits.MaxExpansionRatio) {
            Trip("expands more than " + std::to_string(FLimits.MaxExpansionRatio) +
                 " times its size");
            return -1;
        }
        return Got;
    }

    // Called at most once per walk, since ReadData returns before these checks once FTripped is
    // set.
    void Trip(std::string Why) {
        FTripped = true;
        FGuardDetail = "stopped: the archive " + std::move(Why);
    }

    // Text for a member that stopped mid-read: the guard's reason when it tripped, libarchive's
    // otherwise.
    std::string MemberError(archive* Archive) const {
        if (FTripped)
            return FGuardDetail;
        const char* Text = archive_error_string(Archive);
        return Text ? Text : "unreadable member";
    }

    TMemberStatus ErrorStatus() const {
        return FTripped ? TMemberStatus::Guarded : TMemberStatus::Damaged;
    }

    // False when the archive cannot go on past this member.
    bool ReadMember(archive* Archive, const std::string& Path, const std::string& TypeName,
                    int Depth) {
        // Loops because archive_read_data may return fewer bytes than asked before the member
        // ends.
        std::string Head(FileTypeHeadSize, '\0');
        std::size_t HeadSize = 0;
        while (HeadSize < Head.size()) {
            const long long Got = ReadData(Archive, Head.data() + HeadSize, Head.size() - HeadSize);
            if (Got < 0) {
                FVisitor.MemberRow(Path, ErrorStatus(), MemberError(Archive));
                // The member's own failure does not end the archive; only a tripped guard does.
                return !FTripped;
            }
            if (Got == 0)
                break;
            HeadSize += static_cast<std::size_t>(Got);
        }
        Head.resize(HeadSize);
        // True only when the member ended inside the head. A member exactly FileTypeHeadSize bytes
        // long leaves this false, and the next read then returns 0.
        const bool Complete = HeadSize < FileTypeHeadSize;

        const TFileType Type = DetectFileType(TypeName, Head);
        switch (Type.Kind) {
        case TFileKind::Text:
            return ReadTextMember(Archive, Path, Head, Complete);
        case TFileKind::Archive:
            return ReadNestedArchive(Archive, Path, std::move(Head), Complete, Depth);
        case TFileKind::Document:
            return ReadDocumentMember(Archive, Path, Head, Complete, Type.DocumentExtension);
        }
        // Reached only for a kind outside the three above; the member's data is left unread.
        return true;
    }

    bool ReadTextMember(archive* Archive, const std::string& Path, std::string_view Head,
                        bool Complete) {
        // The head goes first, so the visitor receives the member's bytes in order.
        FVisitor.BeginText(Path);
        FVisitor.Text(Head);
        std::vector<char> Block(BlockSize);
        for (bool End = Complete; !End;) {
            const long long Got = ReadData(Archive, Block.data(), Block.size());
            if (Got < 0) {
                FVisitor.EndMember(ErrorStatus(), MemberError(Archive));
                return !FTripped;
            }
            // The final zero-length read still passes an empty Text before EndMember.
            End = Got == 0;
            FVisitor.Text(std::string_view(Block.data(), static_cast<std::size_t>(Got)));
        }
        FVisitor.EndMember(TMemberStatus::Ok, {});
        return true;
    }

    bool ReadNestedArchive(archive* Archive, const std::string& Path, std::string Head,
                           bool Complete, int Depth) {
        // The outermost archive is depth 1, so with MaxDepth 8 an archive member found at depth 8
        // is reported, not opened: at most eight levels are read.
        if (Depth >= FLimits.MaxDepth) {
            FVisitor.MemberRow(Path, TMemberStatus::Guarded,
                               "stopped: archives nested deeper than " +
                                   std::to_string(FLimits.MaxDepth));
            return true;
        }
        FVisitor.BeginArchive(Path);
        TLevelInput Input;
        std::size_t HeadUsed = 0;
        bool End = Complete;
        // Replays the head that ReadMember took for typing, then pulls the rest of the member from
        // the outer archive; End keeps archive_read_data from being called again after it has
        // returned 0.
        Input.Read = [&](char* Buffer, std::size_t Size) -> long long {
            if (HeadUsed < Head.size()) {
                const std::size_t Count = std::min(Size, Head.size() - HeadUsed);
                std::memcpy(Buffer, Head.data() + HeadUsed, Count);
                HeadUsed += Count;
                return static_cast<long long>(Count);
            }
            if (End)
                return 0;
            const long long Got = ReadData(Archive, Buffer, Size);
            // ReadData does not set errno, and ReadCallback takes its error text from it.
            if (Got < 0)
                errno = EIO;
            End = Got == 0;
            return Got;
        };
        std::string Detail;
        // The recursion shares this walker, so the inner level's expansion counts against the same
        // totals and guard.
        const TMemberStatus Status = WalkLevel(Input, Path, Depth + 1, Detail);
        FVisitor.EndMember(Status, Detail);
        // A damaged inner archive does not end the outer one; a fault in the outer one's own
        // data shows at its next header.
        return !FTripped;
    }

    bool ReadDocumentMember(archive* Archive, const std::string& Path, std::string_view Head,
                            bool Complete, const std::string& Extension) {
        // Held by pointer so that the folder, with the spooled file in it, is removed when this
        // returns, after Document has been called.
        std::unique_ptr<TPrivateFolder> Folder;
        std::string File;
        base::UniqueFd Out;
        try {
            Folder = std::make_unique<TPrivateFolder>();
            File = Folder->Path() + "/document" + Extension;
            Out.Reset(::open(File.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        } catch (const std::exception&) {
        }
        // A throwing TPrivateFolder and a failed open both leave Out empty.
        if (!Out) {
            FVisitor.MemberRow(Path, TMemberStatus::Damaged,
                               std::string("cannot write a temporary file: ") +
                                   std::strerror(errno));
            // The member's remaining data is skipped so the archive can move on to the next
            // header; this is false only when that skip fails.
            return SkipRest(Archive, Complete);
        }
        if (!base::WriteAll(Out.Get(), Head)) {
            FVisitor.MemberRow(Path, TMemberStatus::Damaged, std::strerror(errno));
            return SkipRest(Archive, Complete);
        }
        std::vector<char> Block(BlockSize);
        for (bool End = Complete; !End;) {
            const long long Got = ReadData(Archive, Block.data(), Block.size());
            if (Got < 0) {
                FVisitor.MemberRow(Path, ErrorStatus(), MemberError(Archive));
                return !FTripped;
            }
            End = Got == 0;
            if (!base::WriteAll(Out.Get(),
                                std::string_view(Block.data(), static_cast<std::size_t>(Got)))) {
                FVisitor.MemberRow(Path, TMemberStatus::Damaged, std::strerror(errno));
                // Complete is passed as false because data may remain after the failed write.
                return SkipRest(Archive, false);
            }
        }
        // Released before Document sees the file; a nonzero result counts as damage, the member is
        // not passed on, and the archive still goes on.
        if (Out.Reset() != 0) {
            FVisitor.MemberRow(Path, TMemberStatus::Damaged, std::strerror(errno));
            return true;
        }
        FVisitor.Document(Path, File);
        return true;
    }

    // When Complete is set, the member has already returned its end, so there is nothing to skip.
    bool SkipRest(archive* Archive, bool Complete) {
        if (Complete)
            return true;
        return archive_read_data_skip(Archive) >= ARCHIVE_WARN;
    }

    const TArchiveLimits& FLimits;
    TArchiveVisitor& FVisitor;
    // Bytes read from the outermost source only, used as the ratio guard's denominator.
    std::uint64_t FConsumed = 0;
    // Expanded bytes across all levels of this walk; never reset between members.
    std::uint64_t FExpanded = 0;
    // Set only by Trip and never cleared; every read and every status after it report Guarded.
    bool FTripped = false;
    std::string FGuardDetail;
};

} // namespace

// One walker per call, so the counters and the guard start fresh for each outermost archive.
TMemberStatus WalkArchive(TByteSource& Source, const std::string& Path,
                          const TArchiveLimits& Limits, TArchiveVisitor& Visitor,
                          std::string& Detail) {
    TWalker Walker(Limits, Visitor);
    return Walker.WalkOutermost(Source, Path, Detail);
}

} // namespace harvix::sources
