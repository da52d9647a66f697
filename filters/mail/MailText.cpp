/*
 * Reads one message or a Unix mailbox with GMime and writes each message's address and subject
 * headers, its text parts and its attachments into DocumentText. ReadMailFile and ReadMailBytes
 * both build a GMime stream and pass it to ReadStream. ReadStream sets up a parser whose warning
 * and header callbacks share one Reading with the writers. Each parsed message goes through
 * WriteMessage and WritePart, which recurse into multiparts and nested messages. Attachments that
 * have a reader are decoded into a TemporaryFile and read by path, while text parts go through
 * TextLines. Limits on depth, headers, parts, attachment size and nested mail either mark the read
 * hostile or skip the part.
 */
#include "MailText.h"

#include "AsciiCase.h"
#include "DocumentMediaTypes.h"
#include "FileIO.h"
#include "FilterResults.h"
#include "KeepLoaded.h"
#include "TextLines.h"
#include "UniqueFd.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fcntl.h>
#include <gmime/gmime.h>
#include <memory>
#include <mutex>
#include <unistd.h>

namespace harvix::filters {
namespace {

// Real mail nests a few levels; GMime itself stops at 1024, and each level costs stack here.
constexpr int MaxDepth = 64;
// Far beyond any message a person sends; a message past these is an attack on the parser.
constexpr int MaxHeaders = 100000;
// Headers and Parts are reset before each message of a mailbox, so these limits apply per message,
// not per file.
constexpr int MaxParts = 10000;
// Attachments are written to a temporary file for their reader; larger ones are not read.
constexpr std::uint64_t MaxAttachment = std::uint64_t{256} << 20;
// A mail attached to a mail attached to ... is read this deep.
constexpr int MaxAttachedMail = 8;

// Counts the ReadMailFile calls still running on this thread. An attached .eml comes back to
// ReadMailFile through its reader, so this bounds that recursion at MaxAttachedMail.
thread_local int AttachedMailDepth = 0;

void InitialiseGMime() {
    static std::once_flag Once;
    // call_once runs g_mime_init exactly once even when several threads make the first call
    // together.
    std::call_once(Once, [] {
        // GMime registers GObject types with GLib, which outlive the plugin: the library must
        // stay where those types point.
        KeepLoaded(reinterpret_cast<const void*>(&g_mime_init));
        g_mime_init();
    });
}

bool IsAddressHeader(std::string_view Name) {
    static constexpr std::array<std::string_view, 7> Names = {
        "from", "to", "cc", "bcc", "reply-to", "sender", "return-path"};
    // Names are compared after lowering, so "FROM" and "Reply-To" both match.
    const std::string Lowered = base::AsciiLowered(Name);
    return std::find(Names.begin(), Names.end(), Lowered) != Names.end();
}

struct GObjectDeleter {
    void operator()(void* Object) const {
        if (Object != nullptr)
            g_object_unref(Object);
    }
};
// Owned drops one GObject reference when it goes, so it wraps only pointers whose creating call
// gave the caller a reference, as the _new and _parse calls here do.
template <typename T> using Owned = std::unique_ptr<T, GObjectDeleter>;

struct GFreeDeleter {
    void operator()(char* Text) const { g_free(Text); }
};
using OwnedText = std::unique_ptr<char, GFreeDeleter>;

// A decoded attachment on disk for its reader; removed when done.
class TemporaryFile {
public:
    explicit TemporaryFile(std::string_view Extension) {
        const char* Folder = std::getenv("TMPDIR");
        // TMPDIR or /tmp, a fixed prefix, six X's for mkostemps to replace, then the extension.
        // The extension comes last so the reader sees a name ending in ".pdf" or ".docx".
        Path = std::string(Folder != nullptr && *Folder != '\0' ? Folder : "/tmp") +
               "/harvix-attachment-XXXXXX" + std::string(Extension);
        // The suffix length tells mkostemps to keep the extension after the X's. On failure the
        // path is cleared, so the destructor unlinks nothing.
        Fd = base::UniqueFd(mkostemps(Path.data(), static_cast<int>(Extension.size()), O_CLOEXEC));
        if (!Fd)
            Path.clear();
    }
    ~TemporaryFile() {
        if (!Path.empty())
            unlink(Path.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool Valid() const { return Fd.Valid(); }
    int Descriptor() const { return Fd.Get(); }
    // Closing leaves the file in place, so the reader can open it by name; it is removed only by
    // the destructor.
    void Close() { Fd.Reset(); }
    const std::string& Name() const { return Path; }

private:
    std::string Path;
    base::UniqueFd Fd;
};

// One message or mailbox being read: what the parser reported and what has been written.
struct Reading {
    DocumentText& Text;
    const MailReading& How;
    // Borrowed from ReadStream, which owns both the options and the stream for the whole read.
    GMimeParserOptions* Options = nullptr;
    GMimeStream* Source = nullptr;
    // True when the stream starts with "From ". This selects mbox parsing and turns on ">From "
    // unescaping in text parts.
    bool Mailbox = false;
    // An attack on the parser: the read stops and fails.
    bool Hostile = false;
    // The current message is cut short (a boundary that never closes).
    bool Truncated = false;
    int Headers = 0;
    int Parts = 0;

    // Ends the parser's input where it stands: it finishes with what it has read so far.
    void Stop() {
        Hostile = true;
        // Moving the stream's end bound to the current position makes the parser see end of input,
        // so it returns what it has. A negative tell is treated as 0.
        const gint64 Here = g_mime_stream_tell(Source);
        g_mime_stream_set_bounds(Source, Source->bound_start, std::max<gint64>(Here, 0));
    }
};

void OnWarning(gint64, GMimeParserWarning Code, const gchar*, gpointer Data) {
    auto* R = static_cast<Reading*>(Data);
    // Only the two critical warnings stop the parse. A truncated message is only noted, so its
    // text is still written, but ReadStream does not count it as whole.
    switch (Code) {
    case GMIME_CRIT_NESTING_OVERFLOW:
    case GMIME_CRIT_PART_WITHOUT_HEADERS_OR_CONTENT:
        R->Stop();
        break;
    case GMIME_WARN_TRUNCATED_MESSAGE:
        R->Truncated = true;
        break;
    default:
        break;
    }
}

void OnHeader(GMimeParser*, const char*, const char*, gint64, gpointer Data) {
    auto* R = static_cast<Reading*>(Data);
    // Registered with the regex ".", so every header the parser meets is counted. Once past
    // MaxHeaders the stream is ended, and the Hostile test keeps Stop from running again for each
    // later header.
    if (++R->Headers > MaxHeaders && !R->Hostile)
        R->Stop();
}

std::string DecodeInFallbackCharsets(std::string_view Line) {
    // Null is passed as parser options, and a line GMime gives no result for becomes empty.
    OwnedText Utf8(g_mime_utils_decode_8bit(nullptr, Line.data(), Line.size()));
    return Utf8 ? std::string(Utf8.get()) : std::string();
}

void WriteHeaders(Reading& R, GMimeObject* Object) {
    GMimeHeaderList* List = g_mime_object_get_header_list(Object);
    // A message without a header list writes no headers.
    const int Count = List == nullptr ? 0 : g_mime_header_list_get_count(List);
    for (int I = 0; I < Count; ++I) {
        GMimeHeader* Header = g_mime_header_list_get_header_at(List, I);
        const char* Name = g_mime_header_get_name(Header);
        const char* Raw = g_mime_header_get_raw_value(Header);
        if (Name == nullptr || Raw == nullptr)
            continue;
        std::string Value;
        // Address headers are parsed so that encoded display names come out decoded. When parsing
        // yields no address, the raw value is written unfolded but undecoded.
        if (IsAddressHeader(Name)) {
            Owned<InternetAddressList> Addresses(internet_address_list_parse(R.Options, Raw));
            if (Addresses && internet_address_list_length(Addresses.get()) > 0) {
                OwnedText Shown(internet_address_list_to_string(Addresses.get(), nullptr, FALSE));
                Value = Shown ? Shown.get() : "";
            } else {
                OwnedText Unfolded(g_mime_utils_header_unfold(Raw));
                Value = Unfolded ? Unfolded.get() : "";
            }
        } else if (base::AsciiLowered(Name) == "subject") {
            OwnedText Unfolded(g_mime_utils_header_unfold(Raw));
            OwnedText Decoded(g_mime_utils_header_decode_text(R.Options, Unfolded.get()));
            Value = Decoded ? Decoded.get() : "";
        } else {
            // Message identifiers and everything else a reader is not shown.
            continue;
        }
        // Each kept header becomes one line "Name: value", with the name as the message spells it
        // and in the message's order.
        R.Text.AppendUtf8(Name);
        R.Text.AppendUtf8(": ");
        R.Text.AppendUtf8(Value);
        R.Text.EndLine();
    }
}

// The part's content with its transfer encoding undone, and optionally converted from charset.
Owned<GMimeStream> DecodedContent(GMimePart* Part, const char* Charset) {
    GMimeDataWrapper* Content = g_mime_part_get_content(Part);
    if (Content == nullptr)
        return nullptr;
    GMimeStream* Raw = g_mime_data_wrapper_get_stream(Content);
    if (Raw == nullptr)
        return nullptr;
    // The part's stream is rewound so decoding starts from its first byte, even if it was read
    // before.
    g_mime_stream_reset(Raw);
    Owned<GMimeStream> Filtered(g_mime_stream_filter_new(Raw));
    const GMimeContentEncoding Encoding = g_mime_data_wrapper_get_encoding(Content);
    // Only these three encodings are undone; 7bit, 8bit and binary content passes through as it
    // is. The decoder is added before the charset converter, so conversion sees decoded bytes.
    if (Encoding == GMIME_CONTENT_ENCODING_BASE64 ||
        Encoding == GMIME_CONTENT_ENCODING_QUOTEDPRINTABLE ||
        Encoding == GMIME_CONTENT_ENCODING_UUENCODE) {
        Owned<GMimeFilter> Decoder(g_mime_filter_basic_new(Encoding, FALSE));
        g_mime_stream_filter_add(GMIME_STREAM_FILTER(Filtered.get()), Decoder.get());
    }
    if (Charset != nullptr) {
        Owned<GMimeFilter> Converter(g_mime_filter_charset_new(Charset, "UTF-8"));
        if (Converter)
            g_mime_stream_filter_add(GMIME_STREAM_FILTER(Filtered.get()), Converter.get());
    }
    return Filtered;
}

bool IsUtf8Compatible(std::string_view Charset) {
    const std::string Name = base::AsciiLowered(Charset);
    return Name == "utf-8" || Name == "utf8" || Name == "us-ascii" || Name == "ascii";
}

void WriteTextPart(Reading& R, GMimePart* Part) {
    const char* Charset = g_mime_object_get_content_type_parameter(GMIME_OBJECT(Part), "charset");
    bool Converted = false;
    // Probe tests whether a converter for the declared charset can be made; only then is
    // conversion used and the fallback decoding turned off. For example, charset=iso-8859-1 is
    // converted, while charset=utf-8 or an unknown name is left as bytes and decoded line by line
    // by the fallback wherever it is not valid UTF-8.
    if (Charset != nullptr && !IsUtf8Compatible(Charset)) {
        Owned<GMimeFilter> Probe(g_mime_filter_charset_new(Charset, "UTF-8"));
        Converted = Probe != nullptr;
    }
    Owned<GMimeStream> Content = DecodedContent(Part, Converted ? Charset : nullptr);
    if (!Content)
        return;
    const GMimeContentEncoding Encoding = g_mime_part_get_content_encoding(Part);
    // ">From " is unescaped only in mailbox parts that are not base64, because only raw lines were
    // escaped when the mailbox was written.
    TextLines Lines(R.Text, R.Mailbox && Encoding != GMIME_CONTENT_ENCODING_BASE64,
                    Converted ? nullptr : DecodeInFallbackCharsets);
    char Buffer[1 << 16];
    for (;;) {
        const ssize_t Got = g_mime_stream_read(Content.get(), Buffer, sizeof(Buffer));
        // Stops at end of stream, on a read error, or once the text is too big; the lines already
        // written are kept.
        if (Got <= 0 || R.Text.TooBig())
            break;
        Lines.Add(std::string_view(Buffer, static_cast<std::size_t>(Got)));
    }
    // Writes a last line that has no line end, then ends the line.
    Lines.Finish();
}

void WriteMessage(Reading& R, GMimeMessage* Message, int Depth);

void WriteAttachment(Reading& R, GMimePart* Part, Extractor Reader, std::string_view Extension) {
    TemporaryFile File(Extension);
    if (!File.Valid())
        return;
    Owned<GMimeStream> Content = DecodedContent(Part, nullptr);
    if (!Content)
        return;
    char Buffer[1 << 16];
    std::uint64_t Written = 0;
    // Content is copied in 64 KiB pieces. Passing MaxAttachment or a failed write returns before
    // the reader runs, and the TemporaryFile destructor removes the partial file.
    for (;;) {
        const ssize_t Got = g_mime_stream_read(Content.get(), Buffer, sizeof(Buffer));
        if (Got <= 0)
            break;
        Written += static_cast<std::uint64_t>(Got);
        if (Written > MaxAttachment ||
            !base::WriteAll(File.Descriptor(), std::string_view(Buffer, std::size_t(Got))))
            return;
    }
    // The descriptor is closed before the reader opens the file by name.
    File.Close();
    // An attachment its reader cannot read leaves the rest of the mail as it is.
    R.Text.Separate();
    Reader(File.Name(), R.Text);
    R.Text.EndLine();
}

// For example, "Report.PDF" gives ".pdf". "notes", a null name, and "a.b/c" (a slash after the
// last dot) all give an empty extension.
std::string ExtensionOfName(const char* FileName) {
    if (FileName == nullptr)
        return {};
    const std::string_view Name(FileName);
    const std::size_t Dot = Name.rfind('.');
    if (Dot == std::string_view::npos || Name.find('/', Dot) != std::string_view::npos)
        return {};
    return base::AsciiLowered(Name.substr(Dot));
}

void WritePart(Reading& R, GMimeObject* Object, int Depth) {
    if (R.Hostile || R.Text.TooBig())
        return;
    // Depth grows once per multipart level and twice per nested message (message part, then its
    // body). Passing MaxDepth or MaxParts ends the whole read as failed, not just this part.
    if (Depth > MaxDepth || ++R.Parts > MaxParts) {
        R.Hostile = true;
        return;
    }
    if (GMIME_IS_MULTIPART(Object)) {
        GMimeMultipart* Multipart = GMIME_MULTIPART(Object);
        const int Count = g_mime_multipart_get_count(Multipart);
        // Stops between siblings as soon as any descendant marks the read hostile.
        for (int I = 0; I < Count && !R.Hostile; ++I)
            WritePart(R, g_mime_multipart_get_part(Multipart, I), Depth + 1);
        return;
    }
    if (GMIME_IS_MESSAGE_PART(Object)) {
        GMimeMessage* Inner = g_mime_message_part_get_message(GMIME_MESSAGE_PART(Object));
        if (Inner != nullptr)
            WriteMessage(R, Inner, Depth + 1);
        return;
    }
    // A node that is neither a multipart, a message part nor a leaf part gives no text.
    if (!GMIME_IS_PART(Object))
        return;
    GMimePart* Part = GMIME_PART(Object);
    GMimeContentType* Type = g_mime_object_get_content_type(Object);
    // A part without a content type is read as text/plain. The type is lowered, so "Text/HTML"
    // becomes "text/html".
    const std::string MimeType =
        Type == nullptr ? std::string("text/plain")
                        : base::AsciiLowered(std::string(g_mime_content_type_get_media_type(Type)) +
                                             "/" + g_mime_content_type_get_media_subtype(Type));
    // The extension of the file name is tried first, then the extension for the media type, so a
    // part named "scan.bin" can still reach a reader through its type. With no Readers, no
    // attachment is read.
    if (R.How.Readers != nullptr) {
        std::string Extension = ExtensionOfName(g_mime_part_get_filename(Part));
        Extractor Reader = Extension.empty() ? nullptr : R.How.Readers(Extension);
        if (Reader == nullptr) {
            Extension = base::DocumentExtensionOfMediaType(MimeType);
            Reader = Extension.empty() ? nullptr : R.How.Readers(Extension);
        }
        if (Reader != nullptr) {
            WriteAttachment(R, Part, Reader, Extension);
            return;
        }
    }
    // A text part is written directly only when its media type names no document extension. Text
    // types that do map to one are left to the readers above and give no text when none is found.
    if (MimeType.starts_with("text/") && base::DocumentExtensionOfMediaType(MimeType).empty())
        WriteTextPart(R, Part);
}

void WriteMessage(Reading& R, GMimeMessage* Message, int Depth) {
    // The body is written one level deeper than the message, and its headers come first in the
    // same block.
    R.Text.Separate();
    WriteHeaders(R, GMIME_OBJECT(Message));
    GMimeObject* Body = g_mime_message_get_mime_part(Message);
    if (Body != nullptr)
        WritePart(R, Body, Depth + 1);
    R.Text.EndLine();
}

// A parse that finds no header gives no message, as at the end of input or in unreadable data.
bool HasHeaders(GMimeMessage* Message) {
    GMimeHeaderList* List = g_mime_object_get_header_list(GMIME_OBJECT(Message));
    return List != nullptr && g_mime_header_list_get_count(List) > 0;
}

platform::HRESULT ReadStream(GMimeStream* Stream, DocumentText& Text, const MailReading& How) {
    char Head[5] = {};
    // Five bytes are peeked to tell a mailbox from a single message. The stream is then rewound so
    // the parser starts at the first byte, and an empty stream is not mail.
    const ssize_t Got = g_mime_stream_read(Stream, Head, sizeof(Head));
    g_mime_stream_reset(Stream);
    if (Got <= 0)
        return platform::FILTER_E_UNKNOWNFORMAT;

    Reading R{Text, How};
    R.Source = Stream;
    R.Mailbox = Got == 5 && std::string_view(Head, 5) == "From ";
    std::unique_ptr<GMimeParserOptions, void (*)(GMimeParserOptions*)> Options(
        g_mime_parser_options_new(), g_mime_parser_options_free);
    // Charsets the parser tries, in this order, for 8-bit text that declares none.
    static const char* Fallback[] = {"UTF-8", "windows-1252", nullptr};
    g_mime_parser_options_set_fallback_charsets(Options.get(), Fallback);
    g_mime_parser_options_set_warning_callback(Options.get(), OnWarning, &R);
    R.Options = Options.get();

    // Declared after R and Options, so the parser is destroyed first and its callbacks never
    // outlive the Reading they point at.
    Owned<GMimeParser> Parser(g_mime_parser_new_with_stream(Stream));
    g_mime_parser_set_format(Parser.get(), R.Mailbox ? GMIME_FORMAT_MBOX : GMIME_FORMAT_MESSAGE);
    g_mime_parser_set_header_regex(Parser.get(), ".", OnHeader, &R);

    int Messages = 0;
    int Whole = 0;
    while (!R.Hostile && !Text.TooBig()) {
        // Per-message state is reset so that each message of a mailbox meets the limits and the
        // truncation test on its own.
        R.Truncated = false;
        R.Headers = 0;
        R.Parts = 0;
        Owned<GMimeMessage> Message(g_mime_parser_construct_message(Parser.get(), Options.get()));
        // A message built after Stop is dropped, since its content may be cut off anywhere.
        if (!Message || R.Hostile)
            break;
        if (!HasHeaders(Message.get())) {
            // No message at all in a single file; in a mailbox, an empty entry among others.
            if (!R.Mailbox || g_mime_parser_eos(Parser.get()))
                break;
            continue;
        }
        ++Messages;
        Text.StartChunk();
        WriteMessage(R, Message.get(), 0);
        // For example, a mailbox of 3 messages with 1 truncated gives Messages 3 and Whole 2 and
        // succeeds. A single truncated .eml gives Whole 0 and fails.
        if (!R.Truncated)
            ++Whole;
        if (How.AfterMessage)
            How.AfterMessage();
        if (!R.Mailbox || g_mime_parser_eos(Parser.get()))
            break;
    }
    // Too-big is reported before the hostile and empty checks, whatever else happened.
    if (Text.TooBig())
        return FILTER_E_TOO_BIG;
    // One damaged message in a large mailbox does not cost the others; a file in which no
    // message is whole is damaged.
    if (R.Hostile || Messages == 0 || Whole == 0)
        return platform::FILTER_E_UNKNOWNFORMAT;
    return platform::S_OK;
}

} // namespace


platform::HRESULT ReadMailFile(const std::string& Path, DocumentText& Text,
                               const MailReading& How) {
    // Checked before the file is opened, so mail attached more than MaxAttachedMail levels deep
    // reports too big.
    if (AttachedMailDepth >= MaxAttachedMail)
        return FILTER_E_TOO_BIG;
    InitialiseGMime();
    base::UniqueFd File(open(Path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!File)
        return platform::FILTER_E_ACCESS;
    // The stream reads the file where it lies: parts' content stays on disk until read.
    Owned<GMimeStream> Stream(g_mime_stream_fs_new(File.Release()));
    // Raised only around the read, so a nested ReadMailFile reached through an attached .eml sees
    // the deeper count.
    ++AttachedMailDepth;
    const platform::HRESULT Result = ReadStream(Stream.get(), Text, How);
    --AttachedMailDepth;
    return Result;
}

platform::HRESULT ReadMailBytes(std::string_view Bytes, DocumentText& Text,
                                const MailReading& How) {
    InitialiseGMime();
    // Bytes in memory go through the same ReadStream as a file.
    Owned<GMimeStream> Stream(g_mime_stream_mem_new_with_buffer(Bytes.data(), Bytes.size()));
    return ReadStream(Stream.get(), Text, How);
}

} // namespace harvix::filters
