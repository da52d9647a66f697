// An OLE2 compound file (the container of legacy Office documents), read through libgsf.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct _GsfInfile;

namespace harvix::filters {

class Ole2Container {
public:
    static std::unique_ptr<Ole2Container> OpenFile(const std::string& Path);
    // Data must outlive the container.
    static std::unique_ptr<Ole2Container> OpenMemory(const void* Data, std::size_t Size);
    ~Ole2Container();
    Ole2Container(const Ole2Container&) = delete;
    Ole2Container& operator=(const Ole2Container&) = delete;

    // libgsf reported damage on this thread since the last container was opened.
    static bool DamageReported();

    bool HasStream(const char* Name) const;
    // At most Limit bytes from the start of the stream; nothing when it is missing, unreadable
    // or (with WholeOrNothing) longer than Limit.
    std::optional<std::vector<std::uint8_t>> ReadStream(const char* Name, std::size_t Limit,
                                                        bool WholeOrNothing) const;

private:
    explicit Ole2Container(_GsfInfile* Root) : Root(Root) {}
    _GsfInfile* Root;
};

} // namespace harvix::filters
