// Damaged, empty, encrypted and expanding documents end with a failed Init or with the text
// that could be read; never with a crash or a hang.
#include "FilterResults.h"
#include "Ole2Container.h"
#include "Ole2Writer.h"
#include "PluginHarness.h"
#include "TestFolder.h"
#include "ZipWriter.h"

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace harvix::filters::test {
namespace {

using namespace platform;
namespace fs = std::filesystem;

// Each test writes its documents into a scratch folder owned by the fixture and reads them back
// through a plugin.
class BadDocuments : public ::testing::Test {
protected:
    // Writes the bytes under Name in the scratch folder and returns the path to hand to
    // ReadDocument.
    std::string Write(const std::string& Name, const std::string& Bytes) {
        return Scratch.Write(Name, Bytes);
    }

    // The read either fails in Init or delivers its chunks to a clean end.
    static void ExpectFailureOrCleanText(const ReadResult& Result, const std::string& What) {
        // A failed Init needs nothing more; only a read that got past Init must also end cleanly.
        if (Result.InitResult == S_OK) {
            EXPECT_TRUE(Result.EndedCleanly) << What;
        }
    }

    harvix::test::TTestFolder Scratch;
    // Folder is a reference into Scratch, so it must stay declared after Scratch to be bound once
    // Scratch is constructed.
    const fs::path& Folder = Scratch.Path();
};

struct Fixture {
    const PluginInfo* Plugin;
    const char* File;
};

// Seven sample documents covering the PDF, OOXML and legacy plugins; each test loops over all of
// them.
const std::vector<Fixture> AllFixtures = {
    {&PdfPlugin, "letter.pdf"},  {&OoxmlPlugin, "letter.docx"}, {&OoxmlPlugin, "crew.xlsx"},
    {&OoxmlPlugin, "talk.pptx"}, {&LegacyPlugin, "letter.doc"}, {&LegacyPlugin, "crew.xls"},
    {&LegacyPlugin, "talk.ppt"},
};

TEST_F(BadDocuments, EmptyOrMissingFilesFailInit) {
    for (const Fixture& F : AllFixtures) {
        LoadedPlugin Plugin(*F.Plugin);
        const std::string Name = std::string("empty-") + F.File;
        // A zero-byte file and a path with nothing behind it (the folder's "missing" name glued to
        // the fixture name) must both fail Init.
        EXPECT_NE(ReadDocument(Plugin, Write(Name, "")).InitResult, S_OK) << Name;
        EXPECT_NE(ReadDocument(Plugin, (Folder / "missing").string() + F.File).InitResult, S_OK)
            << F.File;
    }
}

TEST_F(BadDocuments, ForeignBytesFailInit) {
    // Deterministic pseudo-random bytes, the same on every run, so a failure can be reproduced.
    std::string Noise(20000, '\0');
    for (std::size_t I = 0; I < Noise.size(); ++I)
        Noise[I] = static_cast<char>((I * 2654435761u) >> 13);
    for (const Fixture& F : AllFixtures) {
        LoadedPlugin Plugin(*F.Plugin);
        EXPECT_NE(ReadDocument(Plugin, Write(std::string("noise-") + F.File, Noise)).InitResult,
                  S_OK)
            << F.File;
    }
}

TEST_F(BadDocuments, TruncatedFilesFailOrEndCleanly) {
    for (const Fixture& F : AllFixtures) {
        const std::string Whole = harvix::test::ReadWhole(FixturePath(F.File));
        LoadedPlugin Plugin(*F.Plugin);
        // Cuts inside the first bytes, early in the body, at the middle and near the end; each cut
        // may fail Init or yield the text before it.
        for (const std::size_t Keep :
             {std::size_t{8}, std::size_t{600}, Whole.size() / 2, Whole.size() - 100}) {
            const std::string What = std::string(F.File) + " cut at " + std::to_string(Keep);
            ExpectFailureOrCleanText(
                ReadDocument(Plugin, Write(std::string("cut-") + F.File, Whole.substr(0, Keep))),
                What);
        }
    }
}

TEST_F(BadDocuments, OverwrittenBytesGiveAFailureOrText) {
    for (const Fixture& F : AllFixtures) {
        const std::string Whole = harvix::test::ReadWhole(FixturePath(F.File));
        LoadedPlugin Plugin(*F.Plugin);
        for (int Seed = 1; Seed <= 12; ++Seed) {
            // Each seed damages a fresh copy: seed 1 XORs 16-byte runs from offset 97 every 1499
            // bytes, and seed 2 does the same from 194 every 2998 bytes.
            std::string Damaged = Whole;
            // Runs of bytes spread over the file, including the container's own structures.
            for (std::size_t At = Seed * 97 % 512; At < Damaged.size(); At += 1499 * Seed)
                for (std::size_t I = At; I < std::min(Damaged.size(), At + 16); ++I)
                    Damaged[I] = static_cast<char>(Damaged[I] ^ (0x5A + Seed * I));
            ExpectFailureOrCleanText(
                ReadDocument(Plugin, Write(std::string("bad-") + F.File, Damaged)),
                std::string(F.File) + " seed " + std::to_string(Seed));
        }
    }
}

TEST_F(BadDocuments, DamagedContainersSayNothingOnStandardError) {
    // libgsf logs what it finds damaged ("CRITICAL ... assertion failed") through GLib; the
    // plugin's answer is its result code, and a window or a batch run prints nothing.
    const std::string Captured = (Folder / "stderr.txt").string();
    // Flushing first keeps output buffered before the test out of the captured file.
    std::fflush(stderr);
    // The original standard error is kept so it can be restored after the reads.
    const int Saved = dup(STDERR_FILENO);
    const int Capture = open(Captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(Capture, 0);
    // From here on, whatever this process or its loaded libraries write to standard error lands in
    // the file; the extra descriptor is closed because fd 2 now holds it.
    dup2(Capture, STDERR_FILENO);
    close(Capture);
    // Without at least one failed read, an empty capture would prove nothing.
    int Failures = 0;
    for (const char* File : {"crew.xls", "letter.doc", "talk.ppt"}) {
        const std::string Whole = harvix::test::ReadWhole(FixturePath(File));
        LoadedPlugin Plugin(LegacyPlugin);
        for (int Seed = 1; Seed <= 12; ++Seed) {
            std::string Damaged = Whole;
            for (std::size_t At = Seed * 97 % 512; At < Damaged.size(); At += 1499 * Seed)
                for (std::size_t I = At; I < std::min(Damaged.size(), At + 16); ++I)
                    Damaged[I] = static_cast<char>(Damaged[I] ^ (0x5A + Seed * I));
            if (ReadDocument(Plugin, Write(std::string("bad-") + File, Damaged)).Failure() != S_OK)
                ++Failures;
        }
    }
    // Flushing again sends any message still buffered into the file before standard error is put
    // back.
    std::fflush(stderr);
    dup2(Saved, STDERR_FILENO);
    close(Saved);
    EXPECT_GT(Failures, 0) << "the damage reached the containers";
    EXPECT_EQ(harvix::test::ReadWhole(Captured), "");
}

TEST_F(BadDocuments, EncryptedDocumentsSayPassword) {
    LoadedPlugin Pdf(PdfPlugin);
    // Each locked fixture must give FILTER_E_PASSWORD itself, not merely any failure.
    EXPECT_EQ(ReadDocument(Pdf, FixturePath("locked.pdf")).InitResult, FILTER_E_PASSWORD);
    LoadedPlugin Legacy(LegacyPlugin);
    EXPECT_EQ(ReadDocument(Legacy, FixturePath("locked.doc")).InitResult, FILTER_E_PASSWORD);

    LoadedPlugin Ooxml(OoxmlPlugin);
    // Office stores a protected package in an OLE2 container instead of a zip.
    const std::string Protected =
        Write("protected.docx", harvix::test::ReadWhole(FixturePath("locked.doc")));
    // An OLE2 file under a .docx name is taken as a protected package, not as an unknown format.
    EXPECT_EQ(ReadDocument(Ooxml, Protected).InitResult, FILTER_E_PASSWORD);
    // A zip whose parts are encrypted.
    const std::string Encrypted = (Folder / "encrypted.docx").string();
    ASSERT_TRUE(WriteZip(Encrypted, WordPackage("<w:p><w:r><w:t>secret</w:t></w:r></w:p>"), "pw"));
    EXPECT_EQ(ReadDocument(Ooxml, Encrypted).InitResult, FILTER_E_PASSWORD);
}

TEST_F(BadDocuments, EncryptedLegacyWorkbooksAndPresentationsSayPassword) {
    const auto Original = Ole2Container::OpenFile(FixturePath("crew.xls"));
    ASSERT_TRUE(Original);
    auto Workbook = Original->ReadStream("Workbook", 1 << 20, true);
    ASSERT_TRUE(Workbook && Workbook->size() > 4);
    // A FILEPASS record (XOR obfuscation) right after the first BOF record.
    const std::size_t AfterBof = 4 + ((*Workbook)[2] | (*Workbook)[3] << 8);
    const std::vector<std::uint8_t> FilePass = {0x2F, 0x00, 0x06, 0x00, 0x00,
                                                0x00, 0x12, 0x34, 0x56, 0x78};
    Workbook->insert(Workbook->begin() + AfterBof, FilePass.begin(), FilePass.end());
    const std::string LockedXls = (Folder / "locked.xls").string();
    // The locked workbook is written as a new container that holds only the altered Workbook
    // stream.
    ASSERT_TRUE(WriteOle2(LockedXls, {{"Workbook", *Workbook}}));

    const auto Talk = Ole2Container::OpenFile(FixturePath("talk.ppt"));
    ASSERT_TRUE(Talk);
    const auto Slides = Talk->ReadStream("PowerPoint Document", 1 << 24, true);
    ASSERT_TRUE(Slides);
    const std::string LockedPpt = (Folder / "locked.ppt").string();
    // An EncryptedSummary stream of 64 bytes beside the unchanged slides is the only difference
    // from plain.ppt below.
    ASSERT_TRUE(WriteOle2(LockedPpt, {{"PowerPoint Document", *Slides},
                                      {"EncryptedSummary", std::vector<std::uint8_t>(64, 1)}}));
    // Without the marks, the same streams read.
    const std::string PlainPpt = (Folder / "plain.ppt").string();
    ASSERT_TRUE(WriteOle2(PlainPpt, {{"PowerPoint Document", *Slides}}));

    LoadedPlugin Plugin(LegacyPlugin);
    EXPECT_EQ(ReadDocument(Plugin, LockedXls).InitResult, FILTER_E_PASSWORD);
    EXPECT_EQ(ReadDocument(Plugin, LockedPpt).InitResult, FILTER_E_PASSWORD);
    // The plain copy must read and still yield the slide address, so rewriting the container alone
    // causes no failure.
    const ReadResult Plain = ReadDocument(Plugin, PlainPpt);
    EXPECT_EQ(Plain.InitResult, S_OK);
    EXPECT_NE(Plain.Utf8.find("slide.one@example.com"), std::string::npos);
}

TEST_F(BadDocuments, ZipBombStopsEarlyAndSaysTooBig) {
    // 300 MB of XML comments in one part: a few hundred kilobytes once compressed.
    const std::string Comment = "<!--" + std::string(1 << 20, 'A') + "-->";
    std::string Body = "<w:p><w:r><w:t>before the flood</w:t></w:r></w:p>";
    // 300 MiB is reserved up front; the loop then appends 1 MiB comments until the body reaches
    // that size, which takes about 300 of them.
    Body.reserve(300u << 20);
    while (Body.size() < (300u << 20))
        Body += Comment;
    const std::string Path = (Folder / "bomb.docx").string();
    ASSERT_TRUE(WriteZip(Path, WordPackage(Body)));
    // Frees the body before the read, so the test's own copy does not add to the memory the plugin
    // uses.
    Body.clear();
    Body.shrink_to_fit();
    // Staying under 4 MiB on disk shows how far the package compresses.
    ASSERT_LT(fs::file_size(Path), 4u << 20);
    LoadedPlugin Plugin(OoxmlPlugin);
    // The read must stop with FILTER_E_TOO_BIG rather than expand the whole part.
    EXPECT_EQ(ReadDocument(Plugin, Path).Failure(), FILTER_E_TOO_BIG);
}

TEST_F(BadDocuments, SharedStringsCannotMultiplyIntoUnboundedText) {
    // One 60000-character shared string used by 2000 cells: 120 million units of text.
    const std::string Rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    const std::string Main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    std::string Rows;
    // Each of the 2000 rows holds one shared-string cell pointing at entry 0, the 60000-character
    // string.
    for (int Row = 1; Row <= 2000; ++Row)
        Rows += "<row><c t=\"s\"><v>0</v></c></row>";
    const std::string Path = (Folder / "amplified.xlsx").string();
    ASSERT_TRUE(WriteZip(
        Path,
        {{"_rels/.rels", "<Relationships><Relationship Id=\"r1\" Type=\"" + Rel +
                             "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
         {"xl/workbook.xml", "<workbook xmlns=\"" + Main + "\" xmlns:r=\"" + Rel +
                                 "\"><sheets><sheet r:id=\"s\"/></sheets></workbook>"},
         {"xl/_rels/workbook.xml.rels",
          "<Relationships><Relationship Id=\"s\" Type=\"" + Rel +
              "/worksheet\" Target=\"sheet.xml\"/><Relationship Id=\"t\" Type=\"" + Rel +
              "/sharedStrings\" Target=\"strings.xml\"/></Relationships>"},
         {"xl/strings.xml", "<sst><si><t>" + std::string(60000, 'x') + "</t></si></sst>"},
         {"xl/sheet.xml", "<worksheet><sheetData>" + Rows + "</sheetData></worksheet>"}}));
    LoadedPlugin Plugin(OoxmlPlugin);
    // The file is small on disk, yet resolving every cell would give 2000 × 60000 units; the read
    // must end with FILTER_E_TOO_BIG.
    EXPECT_EQ(ReadDocument(Plugin, Path, 1 << 20).Failure(), FILTER_E_TOO_BIG);
}

TEST_F(BadDocuments, PackageWithoutOfficePartIsUnknown) {
    const std::string Path = (Folder / "other.docx").string();
    // A zip with neither package relationships nor an office document part.
    ASSERT_TRUE(WriteZip(Path, {{"mimetype", "application/zip"}, {"content.xml", "<a/>"}}));
    LoadedPlugin Plugin(OoxmlPlugin);
    EXPECT_EQ(ReadDocument(Plugin, Path).InitResult, FILTER_E_UNKNOWNFORMAT);
}

TEST_F(BadDocuments, BrokenXmlKeepsTheTextBeforeTheDamage) {
    // The streaming parser stops at the first damage; what it handed out before stays.
    std::string Body = "<w:p><w:r><w:t>kept@example.org</w:t></w:r></w:p>";
    // Five hundred paragraphs of filler put the damage well after the kept address.
    for (int I = 0; I < 500; ++I)
        Body += "<w:p><w:r><w:t>filler paragraph</w:t></w:r></w:p>";
    // The w:t element is closed by </w:r>, a mismatch at which the parser stops.
    Body += "<w:p><w:r><w:t>lost</w:r></w:p>";
    const std::string Path = (Folder / "broken.docx").string();
    ASSERT_TRUE(WriteZip(Path, WordPackage(Body)));
    LoadedPlugin Plugin(OoxmlPlugin);
    const ReadResult Result = ReadDocument(Plugin, Path);
    ASSERT_EQ(Result.InitResult, S_OK);
    // The kept address must arrive together with the line break that ends its paragraph.
    EXPECT_NE(Result.Utf8.find("kept@example.org\n"), std::string::npos);
}

} // namespace
} // namespace harvix::filters::test
