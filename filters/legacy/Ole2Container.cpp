#include "Ole2Container.h"

#include "KeepLoaded.h"

#include <cstring>
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-utils.h>
#include <mutex>

namespace harvix::filters {
namespace {

// What libgsf said about the container being read on this thread, and whether this thread is
// inside a libgsf call: libgsf logs some of its complaints without a domain of its own.
thread_local bool GsfComplained = false;
thread_local bool InGsf = false;

// While this thread is in libgsf, its messages are the container's.
class GsfCall {
public:
    GsfCall() : Outer(InGsf) { InGsf = true; }
    ~GsfCall() { InGsf = Outer; }
    GsfCall(const GsfCall&) = delete;
    GsfCall& operator=(const GsfCall&) = delete;

private:
    bool Outer;
};

// libgsf reports damage through GLib's log, which prints on standard error ("CRITICAL ...
// assertion failed"); the plugin's answer is its result code instead. Messages of others in
// the process go where they went before.
void RouteGsfMessage(const gchar* Domain, GLogLevelFlags Level, const gchar* Message,
                     gpointer Data) {
    if (InGsf || (Domain != nullptr && std::strncmp(Domain, "libgsf", 6) == 0)) {
        GsfComplained = true;
        return;
    }
    g_log_default_handler(Domain, Level, Message, Data);
}

void InitialiseGsf() {
    static std::once_flag Once;
    std::call_once(Once, [] {
        // libgsf registers GObject types with GLib, which outlives this plugin; GLib keeps the
        // log handler for the life of the process, so this plugin's code stays too.
        KeepLoaded(reinterpret_cast<const void*>(&gsf_init));
        KeepLoaded(reinterpret_cast<const void*>(&RouteGsfMessage));
        const auto Levels =
            static_cast<GLogLevelFlags>(G_LOG_LEVEL_MASK | G_LOG_FLAG_FATAL | G_LOG_FLAG_RECURSION);
        for (const char* Domain : {static_cast<const char*>(nullptr), "libgsf", "libgsf:msole"})
            g_log_set_handler(Domain, Levels, RouteGsfMessage, nullptr);
        gsf_init();
    });
}

_GsfInfile* OpenContainer(GsfInput* Input) {
    if (Input == nullptr)
        return nullptr;
    GError* Error = nullptr;
    GsfInfile* Root = gsf_infile_msole_new(Input, &Error);
    g_object_unref(Input);
    if (Error != nullptr)
        g_error_free(Error);
    return Root;
}

} // namespace

bool Ole2Container::DamageReported() {
    return GsfComplained;
}

std::unique_ptr<Ole2Container> Ole2Container::OpenFile(const std::string& Path) {
    InitialiseGsf();
    GsfComplained = false;
    const GsfCall Call;
    GError* Error = nullptr;
    GsfInput* Input = gsf_input_stdio_new(Path.c_str(), &Error);
    if (Error != nullptr)
        g_error_free(Error);
    GsfInfile* Root = OpenContainer(Input);
    return Root == nullptr ? nullptr : std::unique_ptr<Ole2Container>(new Ole2Container(Root));
}

std::unique_ptr<Ole2Container> Ole2Container::OpenMemory(const void* Data, std::size_t Size) {
    InitialiseGsf();
    GsfComplained = false;
    const GsfCall Call;
    GsfInput* Input =
        gsf_input_memory_new(static_cast<const guint8*>(Data), static_cast<gsf_off_t>(Size), FALSE);
    GsfInfile* Root = OpenContainer(Input);
    return Root == nullptr ? nullptr : std::unique_ptr<Ole2Container>(new Ole2Container(Root));
}

Ole2Container::~Ole2Container() {
    const GsfCall Call;
    g_object_unref(Root);
}

bool Ole2Container::HasStream(const char* Name) const {
    const GsfCall Call;
    GsfInput* Stream = gsf_infile_child_by_name(Root, Name);
    if (Stream == nullptr)
        return false;
    g_object_unref(Stream);
    return true;
}

std::optional<std::vector<std::uint8_t>>
Ole2Container::ReadStream(const char* Name, std::size_t Limit, bool WholeOrNothing) const {
    const GsfCall Call;
    GsfInput* Stream = gsf_infile_child_by_name(Root, Name);
    if (Stream == nullptr)
        return std::nullopt;
    const gsf_off_t Size = gsf_input_size(Stream);
    std::optional<std::vector<std::uint8_t>> Result;
    if (Size >= 0 && !(WholeOrNothing && static_cast<std::uint64_t>(Size) > Limit)) {
        const std::size_t Wanted = std::min<std::uint64_t>(static_cast<std::uint64_t>(Size), Limit);
        std::vector<std::uint8_t> Bytes(Wanted);
        constexpr std::size_t Piece = 1 << 16;
        std::size_t Done = 0;
        while (Done < Wanted) {
            const std::size_t Take = std::min(Piece, Wanted - Done);
            if (gsf_input_read(Stream, Take, Bytes.data() + Done) == nullptr)
                break;
            Done += Take;
        }
        Bytes.resize(Done);
        Result = std::move(Bytes);
    }
    g_object_unref(Stream);
    return Result;
}

} // namespace harvix::filters
