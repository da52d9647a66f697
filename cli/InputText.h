// The text of one input, mapped from its file or held in memory, kept alive while the engine
// reads it.
#pragma once

#include <string>
#include <string_view>

namespace harvix::cli {

class TInputText {
public:
    TInputText() = default;
    TInputText(const TInputText&) = delete;
    TInputText& operator=(const TInputText&) = delete;
    TInputText(TInputText&& Other) noexcept;
    TInputText& operator=(TInputText&& Other) noexcept;
    ~TInputText();

    // Maps a regular file read-only; other files (pipes, devices) are read into memory.
    // False with errno set when the file cannot be opened or read.
    bool LoadFile(const std::string& Path);
    // Reads a descriptor to its end into memory.
    bool LoadDescriptor(int Descriptor);
    void Assign(std::string Text);

    // The text as the engine sees it: decoded to UTF-8 by the shared plain-text decoder. NUL
    // bytes are kept: unlike the window's view, the text goes on after them.
    std::string_view Text() const;

private:
    void Release();
    void Normalize();
    std::string_view Whole() const;

    const char* FMapped = nullptr;
    std::size_t FMappedSize = 0;
    std::string FOwned;
    // The part of the mapping (or of FOwned) that is the text.
    std::size_t FOffset = 0;
    std::size_t FLength = 0;
};

} // namespace harvix::cli
