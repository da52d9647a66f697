/*
 * Maps an attachment's extension to one of the document readers linked into this plugin and gives
 * that lookup to the mail reader, so attached documents are read in place.
 */
#include "MailReaders.h"

#include "EpubText.h"
#include "LegacyOfficeText.h"
#include "MailText.h"
#include "OdfText.h"
#include "OoxmlText.h"
#include "PdfText.h"
#include "RtfText.h"

#include <array>
#include <utility>

namespace harvix::filters {

Extractor AttachmentReaderFor(std::string_view Extension) {
    // The table is searched in order with exact, case-sensitive matches. ".eml" maps back to
    // ExtractMailFileText, so attached mail re-enters ReadMailFile, whose per-thread depth counter
    // bounds the recursion.
    static constexpr std::array<std::pair<std::string_view, Extractor>, 18> Readers = {{
        {".pdf", ExtractPdfText},
        {".docx", ExtractOoxmlText},
        {".xlsx", ExtractOoxmlText},
        {".pptx", ExtractOoxmlText},
        {".ppsx", ExtractOoxmlText},
        {".doc", ExtractLegacyOfficeText},
        {".xls", ExtractLegacyOfficeText},
        {".ppt", ExtractLegacyOfficeText},
        {".pps", ExtractLegacyOfficeText},
        {".odt", ExtractOdfText},
        {".ods", ExtractOdfText},
        {".odp", ExtractOdfText},
        {".ott", ExtractOdfText},
        {".ots", ExtractOdfText},
        {".otp", ExtractOdfText},
        {".rtf", ExtractRtfText},
        {".epub", ExtractEpubText},
        {".eml", ExtractMailFileText},
    }};
    for (const auto& [Known, Reader] : Readers)
        if (Known == Extension)
            return Reader;
    // Null tells the mail reader to fall back to the media type, or to treat the part as text.
    return nullptr;
}

platform::HRESULT ExtractMailFileText(const std::string& Path, DocumentText& Text) {
    return ReadMailFile(Path, Text, MailReading{AttachmentReaderFor, {}});
}

} // namespace harvix::filters
