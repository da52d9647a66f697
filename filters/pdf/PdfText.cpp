#include "PdfText.h"

#include "KeepLoaded.h"

#include <memory>
#include <mutex>
#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>

namespace harvix::filters {
namespace {

// Poppler reports damage in a file on standard error; the filter's answer is its result code.
void IgnorePopplerMessage(const std::string&, void*) {}

void SilencePoppler() {
    static std::once_flag Once;
    std::call_once(Once, [] {
        // Poppler keeps the handler for the life of the process, and another user of poppler
        // in the process shares it: this plugin's code must stay where the handler points.
        KeepLoaded(reinterpret_cast<const void*>(&IgnorePopplerMessage));
        poppler::set_debug_error_function(IgnorePopplerMessage, nullptr);
    });
}

} // namespace

com::HRESULT ExtractPdfText(const std::string& Path, DocumentText& Text) {
    SilencePoppler();
    std::unique_ptr<poppler::document> Document(poppler::document::load_from_file(Path));
    if (!Document)
        return com::FILTER_E_UNKNOWNFORMAT;
    if (Document->is_locked())
        return com::FILTER_E_PASSWORD;

    const int Pages = Document->pages();
    for (int Index = 0; Index < Pages && !Text.TooBig(); ++Index) {
        std::unique_ptr<poppler::page> Page(Document->create_page(Index));
        if (!Page)
            continue;
        const poppler::ustring PageText =
            Page->text(poppler::rectf(), poppler::page::non_raw_non_physical_layout);
        Text.StartChunk();
        Text.Append(std::u16string_view(reinterpret_cast<const char16_t*>(PageText.data()),
                                        PageText.size()));
        Text.EndLine();
    }
    return com::S_OK;
}

} // namespace harvix::filters
