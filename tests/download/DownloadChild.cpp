// A process that downloads the pages named on its command line one after another and keeps
// them, printing "saved PATH" or "failed DETAIL" for each, for the tests that end it with a
// signal in the middle of a download.
//   --ignore-hup      start as nohup does: SIGHUP ignored
//   --own-term-handler  a SIGTERM handler of the program's own, installed before any download:
//                     it prints "own handler" and exits with status 3
#include "DownloadPage.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

void OwnTermHandler(int) {
    constexpr char Text[] = "own handler\n";
    [[maybe_unused]] const ssize_t Written = write(STDOUT_FILENO, Text, sizeof(Text) - 1);
    _exit(3);
}

} // namespace

int main(int Argc, char** Argv) {
    for (int I = 1; I < Argc; ++I) {
        const std::string Argument = Argv[I];
        if (Argument == "--ignore-hup") {
            std::signal(SIGHUP, SIG_IGN);
            continue;
        }
        if (Argument == "--own-term-handler") {
            std::signal(SIGTERM, &OwnTermHandler);
            continue;
        }
        const harvix::sources::TDownloadResult Result = harvix::sources::DownloadPage(Argument);
        if (Result.Outcome == harvix::sources::TFetchOutcome::Fetched)
            std::printf("saved %s\n", Result.FileName.c_str());
        else
            std::printf("failed %s\n", Result.Detail.c_str());
        std::fflush(stdout);
    }
    return 0;
}
