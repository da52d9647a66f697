#include "PlainText.h"

#include "PlainTextDecoder.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace harvix::sources {
namespace {

// CR LF and lone CR become LF, in place (the text only shrinks).
void NormalizeLineBreaks(std::string& Text) {
    char* Data = Text.data();
    const std::size_t Size = Text.size();
    const char* Cr = static_cast<const char*>(std::memchr(Data, '\r', Size));
    if (!Cr)
        return;
    std::size_t Out = static_cast<std::size_t>(Cr - Data);
    for (std::size_t In = Out; In < Size; ++In) {
        if (Data[In] == '\r') {
            Data[Out++] = '\n';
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
    // The view ends at the first NUL, as the text control it stands in for did.
    Bytes = base::DecodePlainText(std::move(Bytes), base::TNulBytes::EndTheText);
    NormalizeLineBreaks(Bytes);
}

std::string LoadPlainFile(const std::string& Path) {
    // Non-blocking: a pipe without a writer must not hang the window.
    const int Fd = open(Path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (Fd < 0)
        throw std::runtime_error("Cannot open file " + Path + ": " + std::strerror(errno));
    struct Closer {
        int Fd;
        ~Closer() { close(Fd); }
    } Close{Fd};
    if (flock(Fd, LOCK_SH | LOCK_NB) != 0)
        throw std::runtime_error("File is locked: " + Path);

    struct stat Info {};
    if (fstat(Fd, &Info) != 0)
        throw std::runtime_error("Cannot read file " + Path);
    // A device or pipe may never end (/dev/zero would fill the memory): files only.
    if (!S_ISREG(Info.st_mode))
        throw std::runtime_error("Not a file: " + Path);
    std::string Bytes;
    if (Info.st_size > 0)
        Bytes.reserve(static_cast<std::size_t>(Info.st_size));
    char Chunk[1 << 16];
    for (;;) {
        const ssize_t Got = read(Fd, Chunk, sizeof Chunk);
        if (Got < 0) {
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

} // namespace harvix::sources
