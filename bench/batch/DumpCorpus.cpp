// Writes a dense data dump for whole-process comparisons: JSON, CSV, SQL and log lines with an
// address about every 80 bytes, drawn from a fixed number of distinct ones, and decoys that
// look like addresses but are not (versions, image names, bare "user@host").
//   bench_batch_corpus FILE MB DISTINCT            one file
//   bench_batch_corpus --folder DIR MB DISTINCT N  N files of MB/N each, in nested folders
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

namespace {

const char* const Domains[] = {"example.com", "mail.example.org", "corp.example.net",
                               "example.de",  "uni.example.edu",  "example.co.uk"};
const char* const Decoys[] = {"logo@2x.png", "lodash@4.17.21", "root@localhost",
                              "icon@3x.webp", "user@host",     "a@b.c"};

std::string Address(std::uint64_t Index) {
    return "user" + std::to_string(Index * 2654435761u % 100000007u) + "." +
           std::to_string(Index % 97) + "@" + Domains[Index % std::size(Domains)];
}

void WriteDump(const std::string& Path, std::size_t Bytes, std::uint64_t Distinct,
               unsigned Seed) {
    std::FILE* Out = std::fopen(Path.c_str(), "wb");
    if (!Out)
        return;
    std::mt19937_64 Random(Seed);
    std::string Line;
    std::size_t Written = 0;
    for (std::uint64_t Row = 0; Written < Bytes; ++Row) {
        const std::string A = Address(Random() % Distinct);
        const std::string B = Address(Random() % Distinct);
        const char* Decoy = Decoys[Random() % std::size(Decoys)];
        switch (Row % 4) {
        case 0:
            Line = "{\"id\":" + std::to_string(Row) + ",\"email\":\"" + A +
                   "\",\"asset\":\"" + Decoy + "\",\"cc\":\"" + B + "\"}\n";
            break;
        case 1:
            Line = std::to_string(Row) + ",\"Ann Lee\"," + A + ",2024-01-0" +
                   std::to_string(Row % 9 + 1) + "," + Decoy + "\n";
            break;
        case 2:
            Line = "INSERT INTO users VALUES (" + std::to_string(Row) + ",'" + A + "','" + B +
                   "');\n";
            break;
        default:
            Line = "2024-01-01T12:00:00Z INFO smtp from=<" + A + "> relay=" + Decoy +
                   " status=sent\n";
            break;
        }
        std::fwrite(Line.data(), 1, Line.size(), Out);
        Written += Line.size();
    }
    std::fclose(Out);
}

} // namespace

int main(int argc, char** argv) {
    const std::string First = argc > 1 ? argv[1] : "";
    if (First == "--folder" && argc == 6) {
        const std::string Dir = argv[2];
        const std::size_t Bytes = std::stoul(argv[3]) * 1'000'000;
        const std::uint64_t Distinct = std::stoull(argv[4]);
        const unsigned Files = static_cast<unsigned>(std::stoul(argv[5]));
        for (unsigned I = 0; I < Files; ++I) {
            const std::string Sub = Dir + "/d" + std::to_string(I % 10);
            std::filesystem::create_directories(Sub);
            WriteDump(Sub + "/part" + std::to_string(I) + ".log", Bytes / Files, Distinct, I + 1);
        }
        return 0;
    }
    if (argc != 4) {
        std::fprintf(stderr, "usage: bench_batch_corpus FILE MB DISTINCT | --folder DIR MB "
                             "DISTINCT FILES\n");
        return 2;
    }
    WriteDump(argv[1], std::stoul(argv[2]) * 1'000'000, std::stoull(argv[3]), 1);
    return 0;
}
