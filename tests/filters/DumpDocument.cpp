// Development aid: prints what a plugin reads from a document.
#include "PluginHarness.h"
#include "Utf16.h"

#include <cstdio>
#include <string>

using namespace harvix::filters::test;

// Takes a plugin kind and a document path, as in "pdf letter.pdf"; returns 2 for too few arguments
// and 3 when the plugin does not load.
int main(int Argc, char** Argv) {
    if (Argc < 3)
        return 2;
    const std::string Kind = Argv[1];
    // Any kind not listed, a misspelt one included, falls through to the legacy plugin.
    const PluginInfo& Info = Kind == "pdf"     ? PdfPlugin
                             : Kind == "ooxml" ? OoxmlPlugin
                             : Kind == "rtf"   ? RtfPlugin
                             : Kind == "odf"   ? OdfPlugin
                             : Kind == "epub"  ? EpubPlugin
                             : Kind == "mail"  ? MailPlugin
                                               : LegacyPlugin;
    LoadedPlugin Plugin(Info);
    if (!Plugin.Loaded())
        return 3;
    const ReadResult Result = ReadDocument(Plugin, Argv[2]);
    // Prints the result code as eight hex digits, then each chunk converted to UTF-8.
    std::printf("init=%08x chunks=%zu clean=%d\n", static_cast<unsigned>(Result.InitResult),
                Result.Chunks.size(), Result.EndedCleanly);
    for (const auto& Chunk : Result.Chunks)
        std::printf("--- chunk\n%s", harvix::base::Utf16ToUtf8(Chunk).c_str());
    return 0;
}
