// Text of a mail file: one message (.eml) or a Unix mailbox (.mbox), read with GMime message by
// message. Each message gives its address headers (From, To, Cc, Bcc, Reply-To, Sender,
// Return-Path, names decoded) and its subject, every text part decoded in its charset (HTML as
// mark-up), its attached documents through the readers it is given, and nested messages.
// Headers that carry message identifiers are never passed on.
#pragma once

#include "ComTypes.h"
#include "DocumentText.h"
#include "TextFilter.h"

#include <functional>
#include <string>
#include <string_view>

namespace harvix::filters {

// The reader for attached documents with this extension (".pdf", ".docx"), or null.
using AttachmentReaders = Extractor (*)(std::string_view Extension);

struct MailReading {
    AttachmentReaders Readers = nullptr;
    // Called after each message of a mailbox, its text complete.
    std::function<void()> AfterMessage;
};

platform::HRESULT ReadMailFile(const std::string& Path, DocumentText& Text, const MailReading& How);
platform::HRESULT ReadMailBytes(std::string_view Bytes, DocumentText& Text, const MailReading& How);

} // namespace harvix::filters
