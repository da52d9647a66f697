#include "PdfText.h"

#include "KeepLoaded.h"

#include <memory>
#include <mutex>
#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>

namespace harvix::filters {
namespace {

// Whether poppler found damage in the document being read on this thread.
thread_local bool PopplerComplained = false;

// Poppler reports damage in a file on standard error; the filter's answer is its result code.
void NotePopplerMessage(const std::string&, void*) {
    PopplerComplained = true;
}

void SilencePoppler() {
    static std::once_flag Once;
    std::call_once(Once, [] {
        // Poppler keeps the handler for the life of the process, and another user of poppler
        // in the process shares it: this plugin's code must stay where the handler points.
        KeepLoaded(reinterpret_cast<const void*>(&NotePopplerMessage));
        poppler::set_debug_error_function(NotePopplerMessage, nullptr);
    });
}

} // namespace

platform::HRESULT ExtractPdfText(const std::string& Path, DocumentText& Text) {
    SilencePoppler();
    PopplerComplained = false;
    std::unique_ptr<poppler::document> Document(poppler::document::load_from_file(Path));
    if (!Document)
        return platform::FILTER_E_UNKNOWNFORMAT;
    if (Document->is_locked())
        return platform::FILTER_E_PASSWORD;

    const int Pages = Document->pages();
    int Yielded = 0;
    for (int Index = 0; Index < Pages && !Text.TooBig(); ++Index) {
        std::unique_ptr<poppler::page> Page(Document->create_page(Index));
        if (!Page) {
            // A page tree that gives not even its first page is broken throughout; asking for
            // each of the pages it claims would only take time.
            if (Yielded == 0)
                break;
            continue;
        }
        ++Yielded;
        const poppler::ustring PageText =
            Page->text(poppler::rectf(), poppler::page::non_raw_non_physical_layout);
        Text.StartChunk();
        Text.Append(std::u16string_view(reinterpret_cast<const char16_t*>(PageText.data()),
                                        PageText.size()));
        Text.EndLine();
    }
    // Pages claimed but none to be had: a damaged document, not an empty one. Poppler counts
    // an impossible page count (more pages than objects) as none, and says so.
    if (Yielded == 0 && (Pages > 0 || PopplerComplained))
        return platform::FILTER_E_UNKNOWNFORMAT;
    return platform::S_OK;
}

} // namespace harvix::filters
