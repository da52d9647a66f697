/*
 * Builds zip archives on disk for tests with libzip. WriteZip adds each entry deflated, and
 * AES-256 encrypted when given a password. WordPackage supplies the two entries of a minimal Word
 * document to pass to it.
 */
#include "ZipWriter.h"

#include <zip.h>

namespace harvix::filters::test {

bool WriteZip(const std::string& Path, const std::vector<ZipEntry>& Entries,
              const std::string& Password) {
    int Error = 0;
    zip_t* Archive = zip_open(Path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &Error);
    if (Archive == nullptr)
        return false;
    bool Ok = true;
    for (const auto& Entry : Entries) {
        // With freep 0, libzip borrows Entry.Data without owning it and reads it at zip_close,
        // while Entries is still alive.
        zip_source_t* Source = zip_source_buffer(Archive, Entry.Data.data(), Entry.Data.size(), 0);
        const zip_int64_t Index =
            Source == nullptr ? -1 : zip_file_add(Archive, Entry.Name.c_str(), Source, 0);
        // A failed add leaves the source with the caller, so it is freed here; the loop stops, but
        // the archive is still closed below.
        if (Index < 0) {
            zip_source_free(Source);
            Ok = false;
            break;
        }
        zip_set_file_compression(Archive, static_cast<zip_uint64_t>(Index), ZIP_CM_DEFLATE, 1);
        if (!Password.empty() && zip_file_set_encryption(Archive, static_cast<zip_uint64_t>(Index),
                                                         ZIP_EM_AES_256, Password.c_str()) != 0)
            Ok = false;
    }
    // Entries are written only here; on failure zip_discard releases the handle without writing.
    if (zip_close(Archive) != 0) {
        zip_discard(Archive);
        return false;
    }
    return Ok;
}

// Body is pasted in unescaped, so callers pass ready WordprocessingML markup.
std::vector<ZipEntry> WordPackage(const std::string& Body) {
    const std::string Rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    return {
        {"_rels/.rels",
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"r1\" Type=\"" +
             Rel + "/officeDocument\" Target=\"word/document.xml\"/></Relationships>"},
        {"word/document.xml",
         "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
         "<w:body>" +
             Body + "</w:body></w:document>"},
    };
}

} // namespace harvix::filters::test
