#include "InputText.h"

#include "TextConversion.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace harvix::cli {

namespace {

struct TDescriptor {
    int Fd;
    ~TDescriptor() {
        if (Fd >= 0)
            ::close(Fd);
    }
};

// UTF-16 with a byte-order mark, to UTF-8, the way the window decodes it.
std::string Utf16ToUtf8(std::string_view Bytes, bool BigEndian) {
    std::u16string Units(Bytes.size() / 2, u'\0');
    for (std::size_t I = 0; I < Units.size(); ++I) {
        const auto First = static_cast<unsigned char>(Bytes[2 * I]);
        const auto Second = static_cast<unsigned char>(Bytes[2 * I + 1]);
        Units[I] = static_cast<char16_t>(BigEndian ? (First << 8 | Second) : (Second << 8 | First));
    }
    return platform::Utf16ToUtf8(Units);
}

} // namespace

TInputText::TInputText(TInputText&& Other) noexcept {
    *this = std::move(Other);
}

TInputText& TInputText::operator=(TInputText&& Other) noexcept {
    if (this != &Other) {
        Release();
        FMapped = std::exchange(Other.FMapped, nullptr);
        FMappedSize = std::exchange(Other.FMappedSize, 0);
        FOwned = std::move(Other.FOwned);
        FOffset = std::exchange(Other.FOffset, 0);
        FLength = std::exchange(Other.FLength, 0);
    }
    return *this;
}

TInputText::~TInputText() {
    Release();
}

void TInputText::Release() {
    if (FMapped)
        ::munmap(const_cast<char*>(FMapped), FMappedSize);
    FMapped = nullptr;
    FMappedSize = 0;
    FOwned.clear();
    FOffset = FLength = 0;
}

std::string_view TInputText::Whole() const {
    return FMapped ? std::string_view(FMapped, FMappedSize) : std::string_view(FOwned);
}

bool TInputText::LoadFile(const std::string& Path) {
    Release();
    TDescriptor File{::open(Path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (File.Fd < 0)
        return false;
    struct stat Info {};
    if (::fstat(File.Fd, &Info) != 0)
        return false;
    if (S_ISDIR(Info.st_mode)) {
        errno = EISDIR;
        return false;
    }
    if (!S_ISREG(Info.st_mode) || Info.st_size == 0)
        return LoadDescriptor(File.Fd);
    const std::size_t Size = static_cast<std::size_t>(Info.st_size);
    void* Map = ::mmap(nullptr, Size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, File.Fd, 0);
    if (Map == MAP_FAILED)
        return LoadDescriptor(File.Fd);
    ::madvise(Map, Size, MADV_SEQUENTIAL);
    FMapped = static_cast<const char*>(Map);
    FMappedSize = Size;
    Normalize();
    return true;
}

bool TInputText::LoadDescriptor(int Descriptor) {
    std::string Text;
    char Buffer[1 << 16];
    for (;;) {
        const ssize_t Got = ::read(Descriptor, Buffer, sizeof Buffer);
        if (Got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (Got == 0)
            break;
        Text.append(Buffer, static_cast<std::size_t>(Got));
    }
    Assign(std::move(Text));
    return true;
}

void TInputText::Assign(std::string Text) {
    Release();
    FOwned = std::move(Text);
    Normalize();
}

void TInputText::Normalize() {
    std::string_view View = Whole();
    const auto StartsWith = [&](std::string_view Mark) { return View.starts_with(Mark); };
    const bool LittleEndian = StartsWith("\xFF\xFE");
    if (LittleEndian || StartsWith("\xFE\xFF")) {
        std::string Decoded = Utf16ToUtf8(View.substr(2), !LittleEndian);
        Release();
        FOwned = std::move(Decoded);
        View = FOwned;
    } else if (StartsWith("\xEF\xBB\xBF")) {
        FOffset = 3;
        View.remove_prefix(3);
    }
    const void* Nul = View.empty() ? nullptr : std::memchr(View.data(), '\0', View.size());
    FLength = Nul ? std::size_t(static_cast<const char*>(Nul) - View.data()) : View.size();
}

std::string_view TInputText::Text() const {
    return Whole().substr(FOffset, FLength);
}

} // namespace harvix::cli
