// Filter plugin speed: a 300-page PDF against pdftotext side by side, and a 10 MB .docx
// against a bare unzip plus streaming parse of the same XML. Also the peak memory of a read.
// Prints figures; never fails on them.
#include "GeneratedDocuments.h"
#include "PluginRead.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <dlfcn.h>
#include <filesystem>
#include <functional>
#include <libxml/xmlreader.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <utility>
#include <vector>
#include <zip.h>

using namespace harvix::bench;
namespace fs = std::filesystem;

namespace {

// Runs a program to its end; the CPU time it used, in milliseconds.
double RunForCpuMs(const std::vector<std::string>& Arguments) {
    std::vector<char*> Argv;
    for (const auto& A : Arguments)
        Argv.push_back(const_cast<char*>(A.c_str()));
    Argv.push_back(nullptr);
    pid_t Pid = 0;
    if (posix_spawnp(&Pid, Argv[0], nullptr, nullptr, Argv.data(), environ) != 0)
        return -1;
    int Status = 0;
    rusage Usage{};
    wait4(Pid, &Status, 0, &Usage);
    return (Usage.ru_utime.tv_sec + Usage.ru_stime.tv_sec) * 1e3 +
           (Usage.ru_utime.tv_usec + Usage.ru_stime.tv_usec) / 1e3;
}

double OwnCpuMs() {
    timespec Now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &Now);
    return Now.tv_sec * 1e3 + Now.tv_nsec / 1e6;
}

// The lower bound for a package: inflate the part and walk its XML, doing nothing else.
std::size_t UnzipAndParse(const std::string& Path) {
    int Error = 0;
    zip_t* Archive = zip_open(Path.c_str(), ZIP_RDONLY, &Error);
    zip_file_t* File = zip_fopen(Archive, "word/document.xml", 0);
    xmlTextReaderPtr Reader = xmlReaderForIO(
        [](void* Context, char* Buffer, int Size) {
            return static_cast<int>(zip_fread(static_cast<zip_file_t*>(Context), Buffer, Size));
        },
        [](void*) { return 0; }, File, nullptr, nullptr, XML_PARSE_NONET);
    std::size_t Nodes = 0;
    while (xmlTextReaderRead(Reader) == 1)
        ++Nodes;
    xmlFreeTextReader(Reader);
    zip_fclose(File);
    zip_close(Archive);
    return Nodes;
}

struct Figures {
    double WallMs = 1e300;
    double CpuMs = 1e300;
};

// The best of Runs rounds for each side, the two sides taking turns so that load from other
// work on the machine falls on both alike. Each side returns the CPU time it used.
void Compare(int Runs, const std::function<double()>& Ours, const std::function<double()>& Theirs,
             Figures& OursBest, Figures& TheirsBest) {
    for (int I = 0; I < Runs; ++I) {
        for (auto [Work, Best] : {std::pair{&Ours, &OursBest}, std::pair{&Theirs, &TheirsBest}}) {
            const auto Start = std::chrono::steady_clock::now();
            const double Cpu = (*Work)();
            const double Wall =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Start)
                    .count();
            Best->WallMs = std::min(Best->WallMs, Wall);
            Best->CpuMs = std::min(Best->CpuMs, Cpu);
        }
    }
}

void PrintComparison(const char* OursName, const Figures& Ours, const char* TheirsName,
                     const Figures& Theirs) {
    std::printf("  %-22s wall %8.1f ms   cpu %8.1f ms\n", OursName, Ours.WallMs, Ours.CpuMs);
    std::printf("  %-22s wall %8.1f ms   cpu %8.1f ms\n", TheirsName, Theirs.WallMs, Theirs.CpuMs);
    std::printf("  %-22s wall %8.2f      cpu %8.2f\n", "ratio", Ours.WallMs / Theirs.WallMs,
                Ours.CpuMs / Theirs.CpuMs);
}

// Peak resident memory, in MB, of a child process that does Work.
double PeakMegabytes(const std::function<void()>& Work) {
    const pid_t Pid = fork();
    if (Pid == 0) {
        Work();
        _exit(0);
    }
    int Status = 0;
    rusage Usage{};
    wait4(Pid, &Status, 0, &Usage);
    return Usage.ru_maxrss / 1024.0;
}

} // namespace

int main() {
    const fs::path Folder =
        fs::temp_directory_path() / ("harvix-bench-" + std::to_string(getpid()));
    fs::create_directories(Folder);
    const std::string Pdf = (Folder / "report.pdf").string();
    const std::string Text = (Folder / "report.txt").string();
    const std::string Docx = (Folder / "large.docx").string();
    constexpr int Runs = 5;

    harvix::bench::WritePdf(Pdf, 300, 60);
    std::size_t PdfUnits = 0;
    Figures Plugin, Poppler;
    Compare(
        Runs,
        [&] {
            const double Start = OwnCpuMs();
            PdfUnits = ReadThroughPlugin("pdf_filter.so", harvix::filters::PdfFilterClassId, Pdf);
            return OwnCpuMs() - Start;
        },
        [&] {
            return RunForCpuMs({"pdftotext", "-q", Pdf, Text});
        },
        Plugin, Poppler);
    std::printf("PDF, 300 pages (%.1f MB, %zu UTF-16 units of text), best of %d\n",
                fs::file_size(Pdf) / 1e6, PdfUnits, Runs);
    PrintComparison("pdf_filter.so", Plugin, "pdftotext", Poppler);

    const std::size_t XmlBytes = harvix::bench::WriteDocx(Docx, 10u << 20);
    std::size_t DocxUnits = 0;
    Figures Ooxml, Bare;
    Compare(
        Runs,
        [&] {
            const double Start = OwnCpuMs();
            DocxUnits =
                ReadThroughPlugin("ooxml_filter.so", harvix::filters::OoxmlFilterClassId, Docx);
            return OwnCpuMs() - Start;
        },
        [&] {
            const double Start = OwnCpuMs();
            UnzipAndParse(Docx);
            return OwnCpuMs() - Start;
        },
        Ooxml, Bare);
    std::printf(".docx (%.1f MB, %.1f MB of XML, %zu UTF-16 units of text), best of %d\n",
                fs::file_size(Docx) / 1e6, XmlBytes / 1e6, DocxUnits, Runs);
    PrintComparison("ooxml_filter.so", Ooxml, "unzip + bare parse", Bare);
    std::printf("  peak memory: plugin read %.0f MB, bare parse %.0f MB (text %.0f MB as UTF-16)\n",
                PeakMegabytes([&] {
                    ReadThroughPlugin("ooxml_filter.so", harvix::filters::OoxmlFilterClassId, Docx);
                }),
                PeakMegabytes([&] { UnzipAndParse(Docx); }), DocxUnits * 2 / 1e6);
    fs::remove_all(Folder);
    return 0;
}
