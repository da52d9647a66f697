// Measures the engine's single-thread throughput and the removal of repeats.
//   bench_engine                  generated corpora, in memory
//   bench_engine FILE             the file given
//   bench_engine --write FILE MB  writes a generated mixed corpus (for whole-process comparisons)
#include "Corpus.h"
#include "Harvix.h"
#include "Lines.h"
#include "RemoveRepeats.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace harvix;
using Clock = std::chrono::steady_clock;

namespace {

// Runs Work Runs times and keeps the shortest wall time in seconds, the run least disturbed by
// other load. The value 1e300 stands for "no run yet".
template <class F> double BestSeconds(int Runs, F&& Work) {
    double Best = 1e300;
    for (int I = 0; I < Runs; ++I) {
        const auto Start = Clock::now();
        Work();
        Best = std::min(Best, std::chrono::duration<double>(Clock::now() - Start).count());
    }
    return Best;
}

void MeasureText(const char* Name, const std::string& Text) {
    std::int32_t Count = 0;
    const double Seconds = BestSeconds(5, [&] {
        // Building the engine from the lines is timed together with Count.
        engine::THarvix Engine{engine::TTextLines(Text)};
        Count = Engine.Count();
    });
    // MB here means 10^6 bytes, matching how the corpus sizes are given.
    std::printf("%-28s %8.1f MB  %8.3f s  %8.0f MB/s  %d unique\n", Name, Text.size() / 1e6,
                Seconds, Text.size() / 1e6 / Seconds, Count);
}

void MeasureRepeats() {
    constexpr std::size_t Total = 10'000'000, Distinct = 1'000'000;
    engine::TAddressArena Arena;
    std::vector<engine::TEmailEntry> Fresh;
    Fresh.reserve(Total);
    for (std::size_t I = 0; I < Total; ++I)
        Fresh.push_back(
            {Arena.StoreLowered("user" + std::to_string((I * 7919) % Distinct) + "@example.com")});
    std::int32_t Left = 0;
    double Best = 1e300;
    for (int Run = 0; Run < 3; ++Run) {
        // Each run gets its own copy of Fresh, made before the clock starts, so every run sees the
        // same input.
        std::vector<engine::TEmailEntry> Entries = Fresh;
        const auto Start = Clock::now();
        Left = engine::BlankRepeatedAddresses(Entries);
        Best = std::min(Best, std::chrono::duration<double>(Clock::now() - Start).count());
    }
    std::printf("%-28s %8zu found %8.3f s  %d left\n", "remove repeats", Total, Best, Left);
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--write") {
        const std::size_t Bytes = std::stoul(argv[3]) * 1'000'000;
        std::ofstream Out(argv[2], std::ios::binary);
        // Written in pieces with different seeds so a huge file does not need one huge string.
        for (std::size_t Done = 0, Part = 0; Done < Bytes; ++Part) {
            // Pieces are at most 64 MB each; for example, 150 MB is written as 64, 64 and 22,
            // seeded 1, 2 and 3.
            const std::size_t Piece = std::min<std::size_t>(Bytes - Done, 64'000'000);
            const std::string Text =
                bench::MakeCorpus(bench::TCorpusKind::Mixed, Piece, unsigned(Part + 1));
            Out.write(Text.data(), std::streamsize(Text.size()));
            Done += Piece;
        }
        // Exits with 1 if any write failed, since the stream keeps its failed state.
        return Out ? 0 : 1;
    }
    // The whole file is read into memory first, so only the engine's work is timed.
    if (argc == 2) {
        std::ifstream In(argv[1], std::ios::binary);
        const std::string Text((std::istreambuf_iterator<char>(In)),
                               std::istreambuf_iterator<char>());
        MeasureText(argv[1], Text);
        return 0;
    }
    // The sparse corpus is twice as large as the others.
    MeasureText("mixed (headers, mark-up)",
                bench::MakeCorpus(bench::TCorpusKind::Mixed, 256'000'000));
    MeasureText("prose, sparse \"@\"",
                bench::MakeCorpus(bench::TCorpusKind::SparseAt, 512'000'000));
    MeasureText("other scripts, UTF-8",
                bench::MakeCorpus(bench::TCorpusKind::OtherScripts, 256'000'000));
    MeasureRepeats();
    return 0;
}
