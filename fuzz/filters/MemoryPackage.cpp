/*
 * Builds a zip archive in a libzip memory buffer, adds each named part stored without compression,
 * and returns the finished archive as a string. zip_source_keep holds the buffer past zip_close so
 * its bytes can be read back, and an empty string results if the buffer cannot be stat'ed or
 * opened.
 */
#include "MemoryPackage.h"

#include <zip.h>

std::string BuildMemoryPackage(const std::vector<std::pair<std::string, std::string>>& Entries) {
    zip_error_t Error;
    zip_error_init(&Error);
    zip_source_t* Buffer = zip_source_buffer_create(nullptr, 0, 0, &Error);
    zip_source_keep(Buffer);
    zip_t* Archive = zip_open_from_source(Buffer, ZIP_TRUNCATE, &Error);
    for (const auto& [Name, Data] : Entries) {
        // The data is not copied: libzip reads it at zip_close, so Entries must outlive that call.
        zip_source_t* Source = zip_source_buffer(Archive, Data.data(), Data.size(), 0);
        const zip_int64_t Index = zip_file_add(Archive, Name.c_str(), Source, 0);
        zip_set_file_compression(Archive, static_cast<zip_uint64_t>(Index), ZIP_CM_STORE, 0);
    }
    zip_close(Archive);
    std::string Bytes;
    zip_stat_t Stat;
    if (zip_source_stat(Buffer, &Stat) == 0 && zip_source_open(Buffer) == 0) {
        Bytes.resize(Stat.size);
        zip_source_read(Buffer, Bytes.data(), Bytes.size());
        zip_source_close(Buffer);
    }
    zip_source_free(Buffer);
    zip_error_fini(&Error);
    return Bytes;
}
