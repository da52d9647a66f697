// Writes real archives for the tests with libarchive: members by name, in the order given.
#pragma once

#include <archive.h>
#include <archive_entry.h>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace harvix::test {

enum class TArchiveFormat { Zip, Tar, TarGz, TarXz, TarZstd, SevenZip, Gzip, Bzip2 };

using TMembers = std::vector<std::pair<std::string, std::string>>;

// Builds the whole archive in memory and returns its bytes. Each (name, content) pair becomes a
// regular file with mode 0644, written in the order given. A header that libarchive rejects throws
// std::runtime_error carrying libarchive's message. The Gzip and Bzip2 formats are raw streams
// with no names, and the tests give them one member each.
inline std::string WriteArchive(TArchiveFormat Format, const TMembers& Members) {
    archive* A = archive_write_new();
    switch (Format) {
    case TArchiveFormat::Zip:
        archive_write_set_format_zip(A);
        break;
    case TArchiveFormat::Tar:
        // Restricted pax writes plain ustar headers and adds pax extensions only for entries that
        // need them.
        archive_write_set_format_pax_restricted(A);
        break;
    case TArchiveFormat::TarGz:
        archive_write_set_format_pax_restricted(A);
        archive_write_add_filter_gzip(A);
        break;
    case TArchiveFormat::TarXz:
        archive_write_set_format_pax_restricted(A);
        archive_write_add_filter_xz(A);
        break;
    case TArchiveFormat::TarZstd:
        archive_write_set_format_pax_restricted(A);
        archive_write_add_filter_zstd(A);
        break;
    case TArchiveFormat::SevenZip:
        archive_write_set_format_7zip(A);
        break;
    case TArchiveFormat::Gzip:
        archive_write_set_format_raw(A);
        archive_write_add_filter_gzip(A);
        break;
    case TArchiveFormat::Bzip2:
        archive_write_set_format_raw(A);
        archive_write_add_filter_bzip2(A);
        break;
    }
    // No padding after the data: a compressed stream ends where its data ends.
    archive_write_set_bytes_in_last_block(A, 1);
    std::string Out;
    // A growing memory target: the callbacks append what is written.
    struct TSink {
        std::string* Out;
    } Sink{&Out};
    // The client pointer reaches the write callback as Client, and the open and close callbacks
    // are null. Sink and Out must outlive archive_write_close, which flushes the last bytes.
    archive_write_open(
        A, &Sink, nullptr,
        [](archive*, void* Client, const void* Data, size_t Size) -> la_ssize_t {
            static_cast<TSink*>(Client)->Out->append(static_cast<const char*>(Data), Size);
            // Returning the full size tells libarchive that every byte was taken, so it never
            // retries a partial write.
            return static_cast<la_ssize_t>(Size);
        },
        nullptr);
    for (const auto& [Name, Bytes] : Members) {
        archive_entry* Entry = archive_entry_new();
        archive_entry_set_pathname(Entry, Name.c_str());
        // The size goes in before the header because tar and zip headers record it when they are
        // written.
        archive_entry_set_size(Entry, static_cast<la_int64_t>(Bytes.size()));
        archive_entry_set_filetype(Entry, AE_IFREG);
        archive_entry_set_perm(Entry, 0644);
        if (archive_write_header(A, Entry) != ARCHIVE_OK)
            throw std::runtime_error(archive_error_string(A));
        archive_write_data(A, Bytes.data(), Bytes.size());
        archive_entry_free(Entry);
    }
    // Closing flushes the filters and the format trailers into Out, so Out is a complete archive
    // only after this call.
    archive_write_close(A);
    archive_write_free(A);
    return Out;
}

} // namespace harvix::test
