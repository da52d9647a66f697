#include "LegacyOfficeText.h"

#include "ChildProcess.h"
#include "CompoundFile.h"
#include "FilterResults.h"
#include "LittleEndian.h"
#include "Ole2Container.h"
#include "PowerPointRecords.h"
#include "RtfText.h"
#include "WordBinaryText.h"

#include <cstdint>
#include <fstream>
#include <sys/stat.h>

namespace harvix::filters {
namespace {

using namespace std::chrono_literals;

// A converter that has not finished by then is stuck on a damaged file; a big file earns more
// time and more output, so an honest one still converts whole.
constexpr auto ConverterBaseTime = 15s;
constexpr auto ConverterTimePerMegabyte = 2s;
constexpr std::size_t ConverterBaseOutput = std::size_t{128} << 20;
constexpr std::size_t ConverterOutputPerByte = 64;
constexpr std::size_t StreamLimit = std::size_t{256} << 20;

bool StartsWith(const std::string& Path, std::string_view Prefix) {
    std::ifstream File(Path, std::ios::binary);
    std::string Head(Prefix.size(), '\0');
    return File.read(Head.data(), static_cast<std::streamsize>(Head.size())) && Head == Prefix;
}

// An encrypted workbook has a FILEPASS record right after its first BOF record.
bool WorkbookIsEncrypted(const Ole2Container& File) {
    auto Head = File.ReadStream("Workbook", 64, false);
    if (!Head)
        Head = File.ReadStream("Book", 64, false);
    if (!Head || Head->size() < 4)
        return false;
    const std::size_t BofLength = base::ReadLe16(Head->data() + 2);
    const std::size_t Next = 4 + BofLength;
    return Next + 2 <= Head->size() && (*Head)[Next] == 0x2F && (*Head)[Next + 1] == 0x00;
}

// Runs a converter; each form feed in its output (a sheet break) starts a new chunk.
// Arguments end with the document's path.
platform::HRESULT Convert(std::vector<std::string> Arguments, DocumentText& Text) {
    struct stat Info {};
    const std::uint64_t Bytes = stat(Arguments.back().c_str(), &Info) == 0 && Info.st_size > 0
                                    ? static_cast<std::uint64_t>(Info.st_size)
                                    : 0;
    const auto Time =
        ConverterBaseTime + ConverterTimePerMegabyte * static_cast<long long>(Bytes >> 20);
    const std::size_t Output = ConverterBaseOutput + ConverterOutputPerByte * Bytes;
    const ChildOutput Child = RunChild(Arguments, Time, Output);
    switch (Child.How) {
    case ChildOutput::End::NotStarted:
        return platform::E_FAIL;
    case ChildOutput::End::TimedOut:
        return platform::E_FAIL;
    case ChildOutput::End::OutputTooLarge:
        return FILTER_E_TOO_BIG;
    case ChildOutput::End::Exited:
        break;
    }
    if (Child.Output.empty() && Child.ExitCode != 0)
        return platform::FILTER_E_UNKNOWNFORMAT;
    std::string_view Rest = Child.Output;
    while (!Rest.empty()) {
        const std::size_t Break = Rest.find('\f');
        Text.StartChunk();
        Text.AppendUtf8(Rest.substr(0, Break));
        Text.EndLine();
        Rest = Break == std::string_view::npos ? std::string_view() : Rest.substr(Break + 1);
    }
    return platform::S_OK;
}

// By absolute path: a program of the same name earlier in PATH must not get the document.
platform::HRESULT ReadWord(const std::string& Path, DocumentText& Text) {
    return Convert({HARVIX_CATDOC_PATH, "-w", "-d", "utf-8", "--", Path}, Text);
}

platform::HRESULT ReadWorkbook(const std::string& Path, DocumentText& Text) {
    return Convert({HARVIX_XLS2CSV_PATH, "-d", "utf-8", "-q", "0", "-c", "\t", "--", Path}, Text);
}

platform::HRESULT ReadWordDocument(const std::string& Path, const Ole2Container& File,
                                   DocumentText& Text) {
    const auto Main = File.ReadStream("WordDocument", StreamLimit, true);
    if (!Main)
        return FILTER_E_TOO_BIG;
    const WordFileInfo Info = ReadWordFileInfo(*Main);
    if (Info.Encrypted)
        return platform::FILTER_E_PASSWORD;
    if (Info.Word97OrLater) {
        const auto Table = File.ReadStream(Info.TableStream, StreamLimit, true);
        if (Table && ReadWordBinaryText(*Main, *Table, Text))
            return platform::S_OK;
    }
    // Word 6 and 95 files keep their text differently; catdoc knows them.
    return ReadWord(Path, Text);
}

platform::HRESULT ReadPowerPoint(const Ole2Container& File, DocumentText& Text) {
    // The text of an encrypted presentation is encrypted with it.
    if (File.HasStream("EncryptedSummary"))
        return platform::FILTER_E_PASSWORD;
    const auto Stream = File.ReadStream("PowerPoint Document", StreamLimit, true);
    if (!Stream)
        return File.HasStream("PowerPoint Document") ? FILTER_E_TOO_BIG
                                                     : platform::FILTER_E_UNKNOWNFORMAT;
    ReadPowerPointRecords(Stream->data(), Stream->size(), Text);
    return platform::S_OK;
}

platform::HRESULT ExtractFromContainer(const std::string& Path, DocumentText& Text) {
    const auto File = Ole2Container::OpenFile(Path);
    if (!File)
        return platform::FILTER_E_UNKNOWNFORMAT;
    if (File->HasStream("PowerPoint Document"))
        return ReadPowerPoint(*File, Text);
    if (File->HasStream("WordDocument"))
        return ReadWordDocument(Path, *File, Text);
    if (File->HasStream("Workbook") || File->HasStream("Book"))
        return WorkbookIsEncrypted(*File) ? platform::FILTER_E_PASSWORD : ReadWorkbook(Path, Text);
    return platform::FILTER_E_UNKNOWNFORMAT;
}

} // namespace

platform::HRESULT ExtractLegacyOfficeText(const std::string& Path, DocumentText& Text) {
    if (!HasOle2Signature(Path)) {
        // Word opens RTF saved under a .doc name; the RTF reader keeps its footnotes, text
        // boxes and links. Anything else is not ours.
        return StartsWith(Path, "{\\rtf") ? ExtractRtfText(Path, Text)
                                          : platform::FILTER_E_UNKNOWNFORMAT;
    }
    const platform::HRESULT Result = ExtractFromContainer(Path, Text);
    // A container libgsf found damaged and that gave nothing is a damaged document.
    if (Result == platform::S_OK && Text.Empty() && Ole2Container::DamageReported())
        return platform::FILTER_E_UNKNOWNFORMAT;
    return Result;
}

} // namespace harvix::filters
