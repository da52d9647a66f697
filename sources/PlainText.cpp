/*
 * Loads a regular file whole and turns its bytes into UTF-8 text with LF line breaks for the view.
 * DecodeViewText picks the encoding by byte-order mark. A UTF-8 mark is stripped, and UTF-16 in
 * either byte order is converted. Unmarked bytes stay as they are when they are valid UTF-8 and
 * are converted as Windows-1252 otherwise. The text ends at its first NUL, or at its first zero
 * unit for UTF-16.
 */
#include "PlainText.h"

#include "TextConversion.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace harvix {
namespace {

void DecodeUtf16(std::string& Bytes, bool BigEndian) {
    std::u16string Wide;
    Wide.reserve(Bytes.size() / 2);
    // Starting at 2 skips the mark. A lone trailing byte is dropped, and a zero unit ends the text
    // as a NUL would.
    for (std::size_t I = 2; I + 1 < Bytes.size(); I += 2) {
        const auto A = static_cast<unsigned char>(Bytes[I]);
        const auto B = static_cast<unsigned char>(Bytes[I + 1]);
        const auto Unit = static_cast<char16_t>(BigEndian ? (A << 8 | B) : (B << 8 | A));
        if (Unit == 0)
            break;
        Wide.push_back(Unit);
    }
    // The raw bytes are freed before the UTF-8 copy is built, so the two are not held together.
    Bytes.clear();
    Bytes.shrink_to_fit();
    Bytes = platform::Utf16ToUtf8(Wide);
}

void CutAtNul(std::string& Text) {
    const auto* Nul = static_cast<const char*>(std::memchr(Text.data(), '\0', Text.size()));
    if (Nul)
        Text.resize(static_cast<std::size_t>(Nul - Text.data()));
}

// CR LF and lone CR become LF, in place (the text only shrinks).
void NormalizeLineBreaks(std::string& Text) {
    char* Data = Text.data();
    const std::size_t Size = Text.size();
    const char* Cr = static_cast<const char*>(std::memchr(Data, '\r', Size));
    if (!Cr)
        return;
    // Writing starts at the first CR, since everything before it is already final. Out never
    // passes In, so no unread byte is overwritten. For example, "a\r\nb\rc" becomes "a\nb\nc".
    std::size_t Out = static_cast<std::size_t>(Cr - Data);
    for (std::size_t In = Out; In < Size; ++In) {
        if (Data[In] == '\r') {
            Data[Out++] = '\n';
            // Skipping the LF that follows a CR makes CR LF one break, not two.
            if (In + 1 < Size && Data[In + 1] == '\n')
                ++In;
        } else {
            Data[Out++] = Data[In];
        }
    }
    Text.resize(Out);
}

} // namespace

void DecodeViewText(std::string& Bytes) {
    const auto Starts = [&](std::string_view Mark) {
        return std::string_view(Bytes).substr(0, Mark.size()) == Mark;
    };
    if (Starts("\xEF\xBB\xBF")) {
        Bytes.erase(0, 3);
        CutAtNul(Bytes);
    } else if (Starts("\xFF\xFE")) {
        DecodeUtf16(Bytes, false);
    } else if (Starts("\xFE\xFF")) {
        DecodeUtf16(Bytes, true);
    } else {
        CutAtNul(Bytes);
        if (!platform::IsValidUtf8(Bytes))
            Bytes = platform::Windows1252ToUtf8(Bytes);
    }
    NormalizeLineBreaks(Bytes);
}

std::string LoadPlainFile(const std::string& Path) {
    // Non-blocking: a pipe without a writer must not hang the window.
    const int Fd = open(Path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (Fd < 0)
        throw std::runtime_error("Cannot open file " + Path + ": " + std::strerror(errno));
    // Closes the descriptor on every exit, the throws below included.
    struct Closer {
        int Fd;
        ~Closer() { close(Fd); }
    } Close{Fd};
    // The non-blocking shared lock fails at once against another process's exclusive lock, so the
    // file is reported as locked instead of being waited on.
    if (flock(Fd, LOCK_SH | LOCK_NB) != 0)
        throw std::runtime_error("File is locked: " + Path);

    struct stat Info {};
    if (fstat(Fd, &Info) != 0)
        throw std::runtime_error("Cannot read file " + Path);
    // A device or pipe may never end (/dev/zero would fill the memory): files only.
    if (!S_ISREG(Info.st_mode))
        throw std::runtime_error("Not a file: " + Path);
    std::string Bytes;
    // st_size only reserves memory. The loop reads to end of file whatever the size turns out to
    // be.
    if (Info.st_size > 0)
        Bytes.reserve(static_cast<std::size_t>(Info.st_size));
    char Chunk[1 << 16];
    for (;;) {
        const ssize_t Got = read(Fd, Chunk, sizeof Chunk);
        if (Got < 0) {
            // A read interrupted by a signal is tried again.
            if (errno == EINTR)
                continue;
            throw std::runtime_error("Cannot read file " + Path + ": " + std::strerror(errno));
        }
        if (Got == 0)
            break;
        Bytes.append(Chunk, static_cast<std::size_t>(Got));
    }
    DecodeViewText(Bytes);
    return Bytes;
}

} // namespace harvix
