// Any bytes as a mail message or, behind a "From " line, as a mailbox. Attachments go to a
// reader that counts them, so the walker itself is what runs.
#include "MailText.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

harvix::platform::HRESULT CountAttachment(const std::string&, harvix::filters::DocumentText& Text) {
    Text.Append(u"[attachment]");
    return harvix::platform::S_OK;
}

harvix::filters::Extractor Readers(std::string_view Extension) {
    return Extension == ".pdf" || Extension == ".docx" ? CountAttachment : nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    const std::string Bytes(reinterpret_cast<const char*>(Data), Size);
    const harvix::filters::MailReading How{Readers, {}};
    {
        harvix::filters::DocumentText Text(1 << 20);
        harvix::filters::ReadMailBytes(Bytes, Text, How);
    }
    harvix::filters::DocumentText Text(1 << 20);
    harvix::filters::ReadMailBytes("From someone@example.org Mon Jan  1 00:00:00 2024\n" + Bytes,
                                   Text, How);
    return 0;
}
