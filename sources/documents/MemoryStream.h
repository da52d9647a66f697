// The memory stream a document read fills: written by the reader, read by the window after the
// reader's body has returned. Write appends at the position and may throw (out of memory).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace harvix::sources {

class TStream {
public:
    virtual ~TStream() = default;
    virtual void Write(const void* Buffer, std::size_t Count) = 0;
    virtual void Seek(std::size_t Position) = 0;
};

class TMemoryStream final : public TStream {
public:
    void Write(const void* Buffer, std::size_t Count) override {
        // Writing past the end grows the stream, overwriting at the position otherwise.
        const auto* Bytes = static_cast<const char*>(Buffer);
        if (FPosition == FData.size())
            FData.append(Bytes, Count);
        else
            FData.replace(FPosition, Count, Bytes, Count);
        FPosition += Count;
    }
    void Seek(std::size_t Position) override { FPosition = Position < Size() ? Position : Size(); }
    std::size_t Position() const { return FPosition; }
    std::size_t Size() const { return FData.size(); }
    // From the position to the end.
    std::string_view Remaining() const { return std::string_view(FData).substr(FPosition); }

private:
    std::string FData;
    std::size_t FPosition = 0;
};

} // namespace harvix::sources
