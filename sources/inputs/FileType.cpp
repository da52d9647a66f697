#include "FileType.h"

#include "AsciiCase.h"
#include "DocumentMediaTypes.h"
#include "FileExtensions.h"

#include <algorithm>
#include <array>
#include <magic.h>
#include <memory>

namespace harvix::sources {
namespace {

struct TMagicCloser {
    void operator()(magic_t Cookie) const { magic_close(Cookie); }
};

// A magic cookie is not safe to share between threads: one per thread, loaded once.
magic_t ThreadMagic() {
    thread_local std::unique_ptr<std::remove_pointer_t<magic_t>, TMagicCloser> Cookie = [] {
        magic_t Opened = magic_open(MAGIC_MIME_TYPE | MAGIC_NO_CHECK_COMPRESS |
                                    MAGIC_NO_CHECK_ENCODING | MAGIC_ERROR);
        if (Opened && magic_load(Opened, nullptr) != 0) {
            magic_close(Opened);
            Opened = nullptr;
        }
        return std::unique_ptr<std::remove_pointer_t<magic_t>, TMagicCloser>(Opened);
    }();
    return Cookie.get();
}

// Containers whose content type does not tell which document they hold.
constexpr std::array<std::string_view, 4> OleTypes = {
    "application/x-ole-storage", "application/CDFV2", "application/vnd.ms-office",
    "application/CDFV2-corrupt"};
constexpr std::array<std::string_view, 4> OleExtensions = {".doc", ".xls", ".ppt", ".pps"};
constexpr std::array<std::string_view, 11> ZipDocumentExtensions = {
    ".docx", ".xlsx", ".pptx", ".ppsx", ".odt", ".ods", ".odp", ".ott", ".ots", ".otp", ".epub"};

constexpr std::array<std::string_view, 14> ArchiveTypes = {
    "application/zip",    "application/x-tar",   "application/gzip",
    "application/x-gzip", "application/x-bzip2", "application/x-xz",
    "application/zstd",   "application/x-zstd",  "application/x-7z-compressed",
    "application/x-lzma", "application/x-lzip",  "application/x-compress",
    "application/x-cpio", "application/x-rar",
};

// Every extension the document reader is asked about; the formats without a registered
// filter resolve once their plugin is installed.
constexpr std::array<std::string_view, 19> KnownDocumentExtensions = {
    ".pdf", ".doc", ".xls", ".ppt", ".pps", ".docx", ".xlsx", ".pptx", ".ppsx", ".odt",
    ".ods", ".odp", ".ott", ".ots", ".otp", ".rtf",  ".epub", ".eml",  ".mbox"};

template <std::size_t N>
bool Contains(const std::array<std::string_view, N>& List, std::string_view Item) {
    return std::find(List.begin(), List.end(), Item) != List.end();
}

// Same format family: a show saved as .pps is PowerPoint content.
bool SameDocument(std::string_view Extension, std::string_view ContentExtension) {
    return Extension == ContentExtension || (Extension == ".pps" && ContentExtension == ".ppt") ||
           (Extension == ".ppsx" && ContentExtension == ".pptx");
}

TFileType Document(std::string_view Extension) {
    return {TFileKind::Document, std::string(Extension)};
}

constexpr std::size_t MagicHeadSize = 16 * 1024;

// Names that text dumps go by: when the first bytes show no other format, the name is
// believed without asking libmagic, whose text rules cost more than scanning a small file.
constexpr std::array<std::string_view, 15> TextExtensions = {
    ".txt", ".log", ".csv",  ".tsv", ".json", ".jsonl", ".ndjson", ".sql",
    ".xml", ".htm", ".html", ".md",  ".vcf",  ".ldif",  ".yaml"};

constexpr std::array<std::string_view, 10> Signatures = {"%PDF",
                                                         "PK\x03\x04",
                                                         "\xD0\xCF\x11\xE0",
                                                         "\x1F\x8B",
                                                         "BZh",
                                                         "\xFD"
                                                         "7zXZ",
                                                         "\x28\xB5\x2F\xFD",
                                                         "7z\xBC\xAF",
                                                         "{\\rtf",
                                                         "From "};

bool PlainTextByName(std::string_view Extension, std::string_view Head) {
    if (std::find(TextExtensions.begin(), TextExtensions.end(), Extension) == TextExtensions.end())
        return false;
    for (std::string_view Signature : Signatures)
        if (Head.starts_with(Signature))
            return false;
    // A tar archive shows its mark at 257; UTF-16 text has NUL bytes, which the text reader
    // handles itself.
    return Head.size() < 262 || Head.substr(257, 5) != "ustar";
}

} // namespace

std::string ContentMimeType(std::string_view Head) {
    const magic_t Cookie = ThreadMagic();
    if (!Cookie || Head.empty())
        return {};
    // libmagic's text rules search all they are given; the formats all show in the first
    // few kilobytes, and a batch asks once per file.
    Head = Head.substr(0, MagicHeadSize);
    const char* Type = magic_buffer(Cookie, Head.data(), Head.size());
    return Type ? std::string(Type) : std::string();
}

TFileType DetectFileType(std::string_view FileName, std::string_view Head) {
    const std::string Extension = base::AsciiLowered(ExtractFileExt(FileName));
    // An empty file holds nothing to read, whatever its name promises.
    if (Head.empty() || PlainTextByName(Extension, Head))
        return {};
    const bool KnownDocument = Contains(KnownDocumentExtensions, Extension);
    const std::string Mime = ContentMimeType(Head);

    if (const std::string_view Named = base::DocumentExtensionOfMediaType(Mime); !Named.empty())
        return Document(SameDocument(Extension, Named) ? std::string_view(Extension) : Named);
    if (Contains(OleTypes, Mime))
        return Contains(OleExtensions, Extension) ? Document(Extension) : TFileType{};
    if (Mime == "application/zip" && Contains(ZipDocumentExtensions, Extension))
        return Document(Extension);
    if (Contains(ArchiveTypes, Mime))
        return {TFileKind::Archive, {}};
    if (!KnownDocument)
        return {};
    // Mail is text to libmagic unless its first header is one it knows.
    if (Extension == ".eml" || Extension == ".mbox")
        return Document(Extension);
    // Text under a document's name is an export saved so (tab-separated as .xls): read the
    // text. Unknown binary content does not contradict the name.
    if (Mime.starts_with("text/") || Mime == "application/x-empty")
        return {};
    return Document(Extension);
}

} // namespace harvix::sources
