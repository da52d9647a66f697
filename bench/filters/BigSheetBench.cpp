// A big real-shaped workbook (about 25 MB of .xlsx holding 270 MB of sheet XML) read three
// ways: pulled from the plugin chunk by chunk, through the reader's chunked form (what
// harvix-extract does) and through the reader into one text (what the window does). Each read
// runs in a child process of its own so that its peak memory is its own. Also times the
// crafted documents of the hostile-document tests when given their folder. Prints figures;
// never fails on them.
#include "PluginRead.h"
#include "ReadDocument.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <zip.h>

using namespace harvix::bench;
namespace fs = std::filesystem;

namespace {

const std::string Rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const std::string Main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

std::string ColumnName(int Column) {
    std::string Name;
    for (++Column; Column > 0; Column = (Column - 1) / 26)
        Name.insert(Name.begin(), static_cast<char>('A' + (Column - 1) % 26));
    return Name;
}

// A sheet of customer rows: names and towns from a shared string table, numbers, dates and an
// address in every row, as exported from a CRM. Returns the sheet XML's size.
std::size_t WriteBigWorkbook(const std::string& Path, std::size_t SheetBytes) {
    std::mt19937 Random(7);
    const char* Given[] = {"anna", "ben", "carla", "dave", "eva", "finn", "gina", "hugo"};
    const char* Towns[] = {"Leeds", "Lyon", "Lund", "Linz", "Lille", "Lucca", "Luton"};
    std::string Strings = "<sst xmlns=\"" + Main + "\">";
    constexpr int SharedCount = 20000;
    for (int I = 0; I < SharedCount; ++I)
        Strings += "<si><t>" + std::string(Given[I % 8]) + " " + Towns[I % 7] + " " +
                   std::to_string(I) + "</t></si>";
    Strings += "</sst>";

    std::string Sheet;
    Sheet.reserve(SheetBytes + (1 << 20));
    Sheet = "<worksheet xmlns=\"" + Main + "\"><sheetData>";
    int Row = 0;
    while (Sheet.size() < SheetBytes) {
        ++Row;
        const std::string R = std::to_string(Row);
        Sheet += "<row r=\"" + R + "\" spans=\"1:12\">";
        int Column = 0;
        const auto Cell = [&](const std::string& Attributes, const std::string& Inner) {
            Sheet +=
                "<c r=\"" + ColumnName(Column++) + R + "\"" + Attributes + ">" + Inner + "</c>";
        };
        Cell(" t=\"s\"", "<v>" + std::to_string(Random() % SharedCount) + "</v>");
        Cell(" t=\"s\"", "<v>" + std::to_string(Random() % SharedCount) + "</v>");
        Cell(" t=\"inlineStr\"", "<is><t>" + std::string(Given[Random() % 8]) + "." +
                                     std::to_string(Random() % 100000) + "@example.com</t></is>");
        // Quantities and flags: the mix makes the XML compress about 11 to 1, as real ones do.
        for (int N = 0; N < 3; ++N)
            Cell(" s=\"2\"", "<v>" + std::to_string(Random() % 1000) + "</v>");
        for (int N = 0; N < 3; ++N)
            Cell(" s=\"3\"", "<v>" + std::to_string(Row % 2) + "</v>");
        Cell(" s=\"5\"", "<v>" + std::to_string(40000 + Random() % 5000) + "</v>");
        Sheet += "</row>";
    }
    Sheet += "</sheetData></worksheet>";

    const std::vector<std::pair<std::string, std::string>> Parts = {
        {"_rels/.rels", "<Relationships><Relationship Id=\"r1\" Type=\"" + Rel +
                            "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml", "<workbook xmlns=\"" + Main + "\" xmlns:r=\"" + Rel +
                                "\"><sheets><sheet name=\"Customers\" r:id=\"s1\"/></sheets>"
                                "</workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships><Relationship Id=\"s1\" Type=\"" + Rel +
             "/worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"t\" Type=\"" + Rel +
             "/sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>"},
        {"xl/sharedStrings.xml", Strings},
    };
    int Error = 0;
    zip_t* Archive = zip_open(Path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &Error);
    for (const auto& [Name, Data] : Parts)
        zip_file_add(Archive, Name.c_str(), zip_source_buffer(Archive, Data.data(), Data.size(), 0),
                     0);
    zip_file_add(Archive, "xl/worksheets/sheet1.xml",
                 zip_source_buffer(Archive, Sheet.data(), Sheet.size(), 0), 0);
    zip_close(Archive);
    return Sheet.size();
}

struct Outcome {
    double Seconds = 0;
    double CpuSeconds = 0;
    double PeakMegabytes = 0;
    long long Amount = -1; // what the work reported (units, bytes), -1 when it failed
};

// Runs Work in a child process: its wall time, peak resident memory and result.
Outcome InChild(const std::function<long long()>& Work) {
    int Pipe[2];
    if (pipe(Pipe) != 0)
        return {};
    const auto Start = std::chrono::steady_clock::now();
    const pid_t Pid = fork();
    if (Pid == 0) {
        close(Pipe[0]);
        const long long Amount = Work();
        if (write(Pipe[1], &Amount, sizeof Amount) != sizeof Amount)
            _exit(1);
        _exit(0);
    }
    close(Pipe[1]);
    Outcome Result;
    if (read(Pipe[0], &Result.Amount, sizeof Result.Amount) != sizeof Result.Amount)
        Result.Amount = -1;
    close(Pipe[0]);
    int Status = 0;
    rusage Usage{};
    wait4(Pid, &Status, 0, &Usage);
    Result.Seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
    Result.PeakMegabytes = Usage.ru_maxrss / 1024.0;
    Result.CpuSeconds = Usage.ru_utime.tv_sec + Usage.ru_stime.tv_sec +
                        (Usage.ru_utime.tv_usec + Usage.ru_stime.tv_usec) / 1e6;
    return Result;
}

void Print(const char* What, const Outcome& Result, const char* Unit) {
    std::printf("  %-34s wall %6.1f s  cpu %6.1f s  peak %6.0f MB  %lld %s\n", What, Result.Seconds,
                Result.CpuSeconds, Result.PeakMegabytes, Result.Amount, Unit);
}

long long ChunkedBytes(const std::string& Path) {
    long long Bytes = 0;
    const harvix::sources::TDocumentRead Read =
        harvix::sources::ReadDocumentChunks(Path, [&](std::string_view P) {
            Bytes += static_cast<long long>(P.size());
            return true;
        });
    return Read.Ok ? Bytes : -1;
}

long long WholeTextBytes(const std::string& Path) {
    std::string Text;
    return harvix::sources::ReadDocumentText(Path, Text) ? static_cast<long long>(Text.size()) : -1;
}

} // namespace

int main(int Argc, char** Argv) {
    const fs::path Folder =
        fs::temp_directory_path() / ("harvix-bench-sheet-" + std::to_string(getpid()));
    fs::create_directories(Folder);
    const std::string Book = (Folder / "customers.xlsx").string();

    // Written by a child too: the parent never holds the sheet, so no child inherits it.
    const Outcome Written = InChild(
        [&] { return static_cast<long long>(WriteBigWorkbook(Book, std::size_t{270} << 20)); });
    std::printf(".xlsx of %.1f MB with %.0f MB of sheet XML (written in %.1f s)\n",
                fs::file_size(Book) / 1e6, Written.Amount / 1e6, Written.Seconds);
    Print("plugin, chunk by chunk", InChild([&] {
              return static_cast<long long>(
                  ReadThroughPlugin("ooxml_filter.so", harvix::filters::OoxmlFilterClassId, Book));
          }),
          "UTF-16 units");
    Print("reader, chunked (harvix-extract)", InChild([&] { return ChunkedBytes(Book); }),
          "bytes of UTF-8");
    Print("reader, whole text (the window)", InChild([&] { return WholeTextBytes(Book); }),
          "bytes of UTF-8");

    // The crafted documents of the tests, written by harvix_make_hostile_documents.
    if (Argc > 1) {
        std::printf("crafted documents in %s, through the reader\n", Argv[1]);
        for (const char* Name : {"entries.docx", "pieces.doc", "count.pdf", "tree.pdf"}) {
            const std::string Path = std::string(Argv[1]) + "/" + Name;
            Print(Name, InChild([&] { return ChunkedBytes(Path); }), "bytes (-1: failed)");
        }
    }
    // HARVIX_BENCH_KEEP=1 leaves the workbook for runs by hand (an older build, the window).
    const char* Keep = std::getenv("HARVIX_BENCH_KEEP");
    if (Keep != nullptr && std::string(Keep) == "1")
        std::printf("workbook kept: %s\n", Book.c_str());
    else
        fs::remove_all(Folder);
    return 0;
}
