/*
 * Tests the plain-text helpers. DecodeViewText turns raw file bytes into the UTF-8 text the view
 * shows. LoadPlainFile reads whole regular files and throws for anything else. IsFileLocked
 * reports a file as in use when another process holds it exclusively or it cannot be opened. The
 * extension tables answer exactly and case-sensitively. Locks are taken by a forked child, so they
 * belong to a different process than the one asking.
 */
#include "FileExtensions.h"
#include "FileLock.h"
#include "OSInfo.h"
#include "PlainText.h"
#include "TestFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <stdexcept>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace harvix::sources {
namespace {

struct TDecodeCase {
    const char* Name;
    std::string Bytes;
    std::string Text;
    // Lets gtest print a case by its name instead of its raw bytes.
    friend void PrintTo(const TDecodeCase& Case, std::ostream* Out) { *Out << Case.Name; }
};

class ViewText : public testing::TestWithParam<TDecodeCase> {};

TEST_P(ViewText, DecodesAsTheViewShowsIt) {
    std::string Text = GetParam().Bytes;
    DecodeViewText(Text);
    EXPECT_EQ(Text, GetParam().Text);
}

std::string Utf16(const std::u16string& Text, bool BigEndian) {
    std::string Out = BigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t U : Text) {
        const char Hi = static_cast<char>(U >> 8), Lo = static_cast<char>(U & 0xFF);
        Out.push_back(BigEndian ? Hi : Lo);
        Out.push_back(BigEndian ? Lo : Hi);
    }
    return Out;
}

// The last argument names each generated test after its case. CRLF, a lone CR and a lone LF each
// become one LF, so d\r\r\n gives two line feeds. Text stops at the first NUL, so invalid bytes
// after it do not push the whole text to Windows-1252. A byte order mark is dropped, and an odd
// trailing byte of UTF-16 is ignored.
INSTANTIATE_TEST_SUITE_P(
    Cases, ViewText,
    testing::Values(
        TDecodeCase{"Ascii", "a@b.de x", "a@b.de x"}, TDecodeCase{"Empty", "", ""},
        TDecodeCase{"LineBreaks", "a\r\nb\rc\nd\r\r\ne\n\r", "a\nb\nc\nd\n\ne\n\n"},
        TDecodeCase{"CutAtFirstNul", std::string("ab\0cd", 5), "ab"},
        TDecodeCase{"ValidUtf8Kept", "caf\xC3\xA9 \xE2\x82\xAC", "caf\xC3\xA9 \xE2\x82\xAC"},
        TDecodeCase{"Windows1252WhenNotUtf8", "caf\xE9 \x80", "caf\xC3\xA9 \xE2\x82\xAC"},
        TDecodeCase{"InvalidUtf8AfterNulIgnored", std::string("ok\0\xE9", 4), "ok"},
        TDecodeCase{"Utf8Mark", "\xEF\xBB\xBFx@y.de\r\n", "x@y.de\n"},
        TDecodeCase{"Utf16LittleEndian", Utf16(u"x@y.de\r\n\u00E9", false), "x@y.de\n\xC3\xA9"},
        TDecodeCase{"Utf16BigEndian", Utf16(u"x@y.de", true), "x@y.de"},
        TDecodeCase{"Utf16CutAtNulUnit", Utf16(std::u16string(u"ab\0cd", 5), false), "ab"},
        TDecodeCase{"Utf16OddTrailingByte", Utf16(u"ab", false) + "c", "ab"}),
    [](const auto& Info) { return Info.param.Name; });

TEST(PlainFile, LoadsWholeFilesAndRefusesWhatCannotBeRead) {
    test::TTestFolder Folder;
    const auto Path = Folder.Path() / "big.txt";
    std::string Content;
    for (int I = 0; I < 20000; ++I)
        Content += "line " + std::to_string(I) + " user" + std::to_string(I) + "@example.org\r\n";
    std::ofstream(Path, std::ios::binary) << Content;
    const std::string Text = LoadPlainFile(Path.string());
    // Each of the 20000 lines ends in CRLF and comes back with LF alone, so the text is one byte
    // shorter per line.
    EXPECT_EQ(Text.size(), Content.size() - 20000);
    EXPECT_TRUE(Text.ends_with("user19999@example.org\n"));

    std::ofstream(Folder.Path() / "empty.txt");
    EXPECT_EQ(LoadPlainFile((Folder.Path() / "empty.txt").string()), "");
    // An empty file loads as empty text, while a missing path, a directory, /dev/zero and a FIFO
    // each throw runtime_error.
    EXPECT_THROW(LoadPlainFile((Folder.Path() / "missing.txt").string()), std::runtime_error);
    EXPECT_THROW(LoadPlainFile(Folder.Path().string()), std::runtime_error);
    EXPECT_THROW(LoadPlainFile("/dev/zero"), std::runtime_error); // would never end
    const std::string Fifo = (Folder.Path() / "pipe").string();
    ASSERT_EQ(mkfifo(Fifo.c_str(), 0600), 0);
    EXPECT_THROW(LoadPlainFile(Fifo), std::runtime_error); // and must not wait for a writer
}

// A child process holding a lock on Path until the returned descriptor is closed.
class TLockHolder {
public:
    // Ready carries the child's one-byte result of open plus flock. Release keeps the child
    // waiting until the parent closes its write end; the child's read then returns, the child
    // exits and the lock is dropped.
    TLockHolder(const std::string& Path, int Operation) {
        int Ready[2], Release[2];
        if (pipe(Ready) != 0 || pipe(Release) != 0)
            throw std::runtime_error("pipe");
        FChild = fork();
        if (FChild == 0) {
            close(Ready[0]);
            close(Release[1]); // else the release never reads its end
            const int Fd = open(Path.c_str(), O_RDONLY);
            // The result is '1' only when both open and flock succeed. Without LOCK_NB the flock
            // waits until the lock can be taken.
            const char Ok = (Fd >= 0 && flock(Fd, Operation) == 0) ? '1' : '0';
            (void)!write(Ready[1], &Ok, 1);
            char Byte;
            (void)!read(Release[0], &Byte, 1);
            _exit(0);
        }
        // With Ready[1] closed here, the read below gets end of file, leaving Ok at '0', if the
        // child dies without writing.
        close(Ready[1]);
        close(Release[0]);
        FRelease = Release[1];
        char Ok = '0';
        (void)!read(Ready[0], &Ok, 1);
        close(Ready[0]);
        FLocked = Ok == '1';
    }
    // Closing FRelease ends the child's wait, and waitpid then reaps it, so the lock is gone by
    // the time the next check runs.
    ~TLockHolder() {
        close(FRelease);
        waitpid(FChild, nullptr, 0);
    }
    bool Locked() const { return FLocked; }

private:
    pid_t FChild;
    int FRelease;
    bool FLocked = false;
};

TEST(FileLock, ExclusiveLockOfAnotherProcessMeansInUse) {
    test::TTestFolder Folder;
    const std::string Path = (Folder.Path() / "held.txt").string();
    std::ofstream(Path) << "x";
    EXPECT_FALSE(IsFileLocked(Path));
    EXPECT_FALSE(IsFileLocked((Folder.Path() / "missing.txt").string()));
    {
        const TLockHolder Holder(Path, LOCK_EX);
        ASSERT_TRUE(Holder.Locked());
        EXPECT_TRUE(IsFileLocked(Path));
    }
    EXPECT_FALSE(IsFileLocked(Path));
    {
        const TLockHolder Holder(Path, LOCK_SH); // readers share
        ASSERT_TRUE(Holder.Locked());
        EXPECT_FALSE(IsFileLocked(Path));
    }
}

TEST(FileLock, UnreadableFileIsInUse) {
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    test::TTestFolder Folder;
    const auto Path = Folder.Path() / "secret.txt";
    std::ofstream(Path) << "x";
    // With all permission bits cleared the file cannot be opened, and that alone counts as in use.
    std::filesystem::permissions(Path, std::filesystem::perms::none);
    EXPECT_TRUE(IsFileLocked(Path.string()));
}

struct TExtensionCase {
    const char* Path;
    const char* Extension;
    bool Document;
    bool OfficeX;
};

// ExtractFileExt takes the text from the last dot of the final path component. A dot in a folder
// name gives nothing for README, archive.tar.pdf gives .pdf, and a trailing dot gives ".".
// Matching is exact, so upper-case forms and .pdfx are not documents, and only the four lower-case
// Office x forms are OfficeX.
TEST(FileExtensions, TablesAreExactAndCaseSensitive) {
    const TExtensionCase Cases[] = {
        {"/a/report.pdf", ".pdf", true, false},   {"/a/REPORT.PDF", ".PDF", false, false},
        {"letter.doc", ".doc", true, false},      {"x.xls", ".xls", true, false},
        {"x.ppt", ".ppt", true, false},           {"x.pps", ".pps", true, false},
        {"letter.docx", ".docx", true, true},     {"letter.DOCX", ".DOCX", false, false},
        {"x.xlsx", ".xlsx", true, true},          {"x.pptx", ".pptx", true, true},
        {"show.ppsx", ".ppsx", true, true},       {"/a.b/README", "", false, false},
        {"archive.tar.pdf", ".pdf", true, false}, {"page.html", ".html", false, false},
        {"trailingdot.", ".", false, false},      {"x.pdfx", ".pdfx", false, false},
        {"minutes.odt", ".odt", true, false},     {"crew.ods", ".ods", true, false},
        {"talk.odp", ".odp", true, false},        {"form.ott", ".ott", true, false},
        {"sheet.ots", ".ots", true, false},       {"deck.otp", ".otp", true, false},
        {"letter.rtf", ".rtf", true, false},      {"book.epub", ".epub", true, false},
        {"note.eml", ".eml", true, false},        {"inbox.mbox", ".mbox", true, false},
        {"LETTER.RTF", ".RTF", false, false},     {"notes.txt", ".txt", false, false},
    };
    for (const auto& Case : Cases) {
        const std::string Extension = ExtractFileExt(Case.Path);
        EXPECT_EQ(Extension, Case.Extension) << Case.Path;
        EXPECT_EQ(IsDocumentExtension(Extension), Case.Document) << Case.Path;
        EXPECT_EQ(IsOfficeXExtension(Extension), Case.OfficeX) << Case.Path;
    }
}

// Checked only in a 64-bit build, where Is64BitOS must return false.
TEST(OSInfo, A64BitProcessIsNeverAGuest) {
    if (sizeof(void*) == 8) {
        EXPECT_FALSE(TOSInfo::Is64BitOS());
    }
}

} // namespace
} // namespace harvix::sources
