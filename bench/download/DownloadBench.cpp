// Page downloads from a server on 127.0.0.1: a 256 MB body fetched and saved, a 256 MB page
// sent gzip-compressed and decoded, small pages one after another, a chain of 14
// redirections. Prints the times and the peak memory; asserts nothing.
#include "DownloadPage.h"
#include "LocalServers.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Returns the process's peak resident size (VmHWM) in MB. The field is in kB, so 262144 kB gives
// 256. Returns 0 when the file or the line is missing.
double PeakMemoryMb() {
    std::ifstream Status("/proc/self/status");
    std::string Line;
    while (std::getline(Status, Line)) {
        // rfind from position 0 matches only a line that starts with the prefix.
        if (Line.rfind("VmHWM:", 0) == 0)
            return std::stod(Line.substr(6)) / 1024;
    }
    return 0;
}

// Times one call of Work on the steady clock, in milliseconds, so a change of the system clock
// cannot skew it.
template <typename TWork> double Milliseconds(TWork Work) {
    const auto Start = std::chrono::steady_clock::now();
    Work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Start)
        .count();
}

} // namespace

int main() {
    using namespace harvix;
    constexpr std::size_t BigSize = std::size_t{256} << 20;
    // It is static so the capture-less route lambda can reach it. Its 256 MB stay resident for the
    // whole run and are part of every peak figure.
    static const std::string Big(BigSize, 'x');
    test::TLocalServer Http;
    // Not a text type: the server would compress it on the fly and the figure would be its.
    Http.Routes().Get("/big.txt", [](const httplib::Request&, httplib::Response& Reply) {
        Reply.set_content(Big, "application/octet-stream");
    });
    // Compressed once, before the clock runs: page-like text with addresses in it.
    std::string Page;
    Page.reserve(BigSize);
    // Each generated line is shorter than 80 bytes, so the loop stops before the text passes
    // BigSize. The padding below fills the gap.
    for (std::size_t Line = 0; Page.size() + 80 <= BigSize; ++Line)
        Page += "<li><a href=\"mailto:user" + std::to_string(Line % 100000) +
                "@example.org\">Someone</a> wrote a line of text</li>\n";
    // Pads with spaces to exactly BigSize, which the file-size check of the compressed runs relies
    // on.
    Page.resize(BigSize, ' ');
    static const std::string Packed = test::Compressed(Page);
    // Frees the plain text, so only the compressed copy stays resident.
    Page.clear();
    Page.shrink_to_fit();
    Http.Routes().Get("/packed.html", [](const httplib::Request&, httplib::Response& Reply) {
        // This header tells the client the body is gzip, so a correct decode saves the full
        // BigSize bytes.
        Reply.set_header("Content-Encoding", "gzip");
        Reply.set_content(Packed, "text/html");
    });
    Http.Routes().Get("/small.html", [](const httplib::Request&, httplib::Response& Reply) {
        Reply.set_content("<p>mail@example.org</p>", "text/html");
    });
    // Each /chain/N redirects to /chain/N-1 until /chain/0 answers "end", so /chain/14 makes 14
    // redirections.
    Http.Routes().Get(R"(/chain/(\d+))",
                      [](const httplib::Request& Request, httplib::Response& Reply) {
                          // matches[1] holds the digits captured by (\d+).
                          const int Left = std::stoi(Request.matches[1]);
                          if (Left == 0)
                              Reply.set_content("end", "text/plain");
                          else
                              Reply.set_redirect("/chain/" + std::to_string(Left - 1));
                      });
    Http.Start();
    // Taken after both bodies are built and the server has started, so the later figures show only
    // what the downloads add.
    const double PeakBefore = PeakMemoryMb();

    for (int Run = 0; Run < 3; ++Run) {
        sources::TDownloadResult Result;
        const double Ms =
            Milliseconds([&] { Result = sources::DownloadPage(Http.Url("/big.txt")); });
        // The rate assumes 256 MB; for example, 1000 ms prints 256 MB/s.
        std::printf("256 MB page fetched and saved: %.0f ms (%.0f MB/s)%s\n", Ms, 256 / (Ms / 1000),
                    Result.Outcome == sources::TFetchOutcome::Fetched ? "" : " FAILED");
        // Removing each saved file keeps the three runs from filling the disk.
        std::filesystem::remove(Result.FileName);
    }
    std::printf("peak memory: %.0f MB before, %.0f MB after (server's copy of the body "
                "included)\n",
                PeakBefore, PeakMemoryMb());

    for (int Run = 0; Run < 3; ++Run) {
        sources::TDownloadResult Result;
        const double Ms =
            Milliseconds([&] { Result = sources::DownloadPage(Http.Url("/packed.html")); });
        // A run is whole only if the decoded file is exactly BigSize bytes. A fetch that ends
        // early prints FAILED.
        const bool Whole = Result.Outcome == sources::TFetchOutcome::Fetched &&
                           std::filesystem::file_size(Result.FileName) == BigSize;
        std::printf("256 MB page sent as %.1f MB of gzip, decoded and saved: %.0f ms (%.0f MB/s "
                    "decoded)%s\n",
                    static_cast<double>(Packed.size()) / (1 << 20), Ms, 256 / (Ms / 1000),
                    Whole ? "" : " FAILED");
        std::filesystem::remove(Result.FileName);
    }
    std::printf("peak memory after the compressed pages: %.0f MB\n", PeakMemoryMb());

    constexpr int SmallRuns = 200;
    const double SmallMs = Milliseconds([&] {
        // Each file is deleted inside the timed loop, so the per-page time includes removing it.
        for (int I = 0; I < SmallRuns; ++I)
            std::filesystem::remove(sources::DownloadPage(Http.Url("/small.html")).FileName);
    });
    std::printf("small page fetched and saved: %.2f ms each\n", SmallMs / SmallRuns);

    constexpr int ChainRuns = 20;
    const double ChainMs = Milliseconds([&] {
        for (int I = 0; I < ChainRuns; ++I)
            sources::FetchUrl(Http.Url("/chain/14"));
    });
    // The 20 chain fetches are timed together and divided per fetch.
    std::printf("14 redirections followed: %.2f ms per fetch\n", ChainMs / ChainRuns);
    return 0;
}
