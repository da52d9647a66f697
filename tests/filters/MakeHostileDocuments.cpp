// Development aid: writes the crafted documents of the hostile-document tests into a folder,
// for timing a plugin by hand (harvix_dump_document KIND FILE).
#include "HostileDocuments.h"

#include <cstdio>
#include <string>

using namespace harvix::filters::test;

int main(int Argc, char** Argv) {
    if (Argc < 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", Argv[0]);
        return 2;
    }
    const std::string Folder = Argv[1];
    const bool Ok = WriteManyEntriesDocx(Folder + "/entries.docx", 100000, 200000) &&
                    WriteManyPiecesDoc(Folder + "/pieces.doc", 100000);
    WritePdfClaimingPages(Folder + "/count.pdf", 2000000000);
    WritePdfWithBrokenPageTree(Folder + "/tree.pdf");
    return Ok ? 0 : 1;
}
