// Any bytes as an OLE2 compound file: libgsf's container reading and, inside it, the
// PowerPoint record and Word piece table readers (the converters run as programs are not
// part of this).
#include "Ole2Container.h"
#include "PowerPointRecords.h"
#include "WordBinaryText.h"

#include <cstddef>
#include <cstdint>
#include <glib.h>

// libgsf leaks a directory entry on some damaged containers (after its own assertion
// "ole_dirent_new" fails); its stacks end in GLib's allocator without frames of ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libglib-2.0.so\n";
}

namespace {
void Quiet(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}
} // namespace

// Damaged containers make libgsf warn on every run; the warnings would drown the log.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    for (const char* Domain : {"libgsf", "libgsf:msole"})
        g_log_set_handler(Domain, static_cast<GLogLevelFlags>(G_LOG_LEVEL_MASK), Quiet, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    auto File = harvix::filters::Ole2Container::OpenMemory(Data, Size);
    if (!File)
        return 0;
    constexpr std::size_t Limit = 4u << 20;
    harvix::filters::DocumentText Text(1u << 20);
    if (auto Stream = File->ReadStream("PowerPoint Document", Limit, true))
        harvix::filters::ReadPowerPointRecords(Stream->data(), Stream->size(), Text);
    if (auto Main = File->ReadStream("WordDocument", Limit, true)) {
        const auto Info = harvix::filters::ReadWordFileInfo(*Main);
        if (auto Table = File->ReadStream(Info.TableStream, Limit, true))
            harvix::filters::ReadWordBinaryText(*Main, *Table, Text);
    }
    Text.TakeChunks();
    return 0;
}
