// Bytes arriving on the window's hand-over socket: never a crash or a huge allocation, and a
// message read as complete writes back to the same bytes.
#include "HandOverMessage.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    const QByteArray Bytes(reinterpret_cast<const char*>(Data), static_cast<qsizetype>(Size));
    QStringList Files;
    if (harvix::shell::ReadHandOverMessage(Bytes, Files) ==
        harvix::shell::THandOverRead::Complete) {
        if (harvix::shell::HandOverMessage(Files) != Bytes)
            std::abort();
        for (const QString& File : Files)
            if (File.isEmpty())
                std::abort();
    }
    return 0;
}
