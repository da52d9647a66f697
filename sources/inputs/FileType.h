// What a file is, decided from its name and its first bytes: a document for the document
// reader, an archive or compressed file to open member by member, or plain text (anything
// else: binary files can hold addresses too).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace harvix::sources {

enum class TFileKind { Text, Document, Archive };

struct TFileType {
    TFileKind Kind = TFileKind::Text;
    // For a document: the extension its filter is registered under (".pdf", ".docx").
    std::string DocumentExtension;
};

// How many leading bytes DetectFileType wants; fewer when the file is shorter.
inline constexpr std::size_t FileTypeHeadSize = 64 * 1024;

// The extension decides when it is known and the content agrees; the content decides when
// the extension is unknown, missing or contradicted (RTF or HTML saved as .doc). A zip that
// is an Office, OpenDocument or EPUB document is a document. Safe on any thread.
TFileType DetectFileType(std::string_view FileName, std::string_view Head);

// The content's MIME type as libmagic names it ("application/pdf"); empty when it cannot say.
std::string ContentMimeType(std::string_view Head);

} // namespace harvix::sources
