/*
 * Tests the INI profile helpers at two levels. The pure string functions FindProfileValue and
 * SetProfileValue are run over parameterized tables of text before and after.
 * GetPrivateProfileString and WritePrivateProfileString are run on real files in a temporary
 * folder. The file tests require that a write either goes through whole or leaves the old file
 * unchanged. They also check that a write keeps symlinks and file modes, rewrites in place when
 * the folder is read-only, and refuses values with line breaks.
 */
#include "ProfileFile.h"

#include "TestFolder.h"

#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace harvix::platform {
namespace {

// One read case: the file text, the section and key to look up, and the expected value, or nullopt
// when the key is not found.
struct TReadCase {
    const char* Name;
    std::string Content;
    const char* Section;
    const char* Key;
    std::optional<std::string> Expected;
};

// gtest calls this to print a failing parameter, so it shows the case name instead of the struct's
// raw bytes.
void PrintTo(const TReadCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class ProfileReadTest : public ::testing::TestWithParam<TReadCase> {};

TEST_P(ProfileReadTest, FindsValueByProfileRules) {
    const TReadCase& Case = GetParam();
    EXPECT_EQ(FindProfileValue(Case.Content, Case.Section, Case.Key), Case.Expected);
}

// The lambda names each generated test after Case.Name, such as
// Rules/ProfileReadTest.FindsValueByProfileRules/Plain, so these names must stay valid
// identifiers.
INSTANTIATE_TEST_SUITE_P(
    Rules, ProfileReadTest,
    ::testing::Values(
        TReadCase{"Plain", "[Config]\nOpenPath=/home/a/\n", "Config", "OpenPath", "/home/a/"},
        TReadCase{"NamesIgnoreCase", "[CONFIG]\nopenpath=/x/\n", "Config", "OpenPath", "/x/"},
        TReadCase{"BlanksDropped", "[Config]\n  OpenPath  =   /x y/  \t\n", "Config", "OpenPath",
                  "/x y/"},
        TReadCase{"DoubleQuotesDropped", "[Config]\nOpenPath=\" /q/ \"\n", "Config", "OpenPath",
                  " /q/ "},
        TReadCase{"SingleQuotesDropped", "[Config]\nOpenPath='/q/'\n", "Config", "OpenPath", "/q/"},
        TReadCase{"UnmatchedQuoteKept", "[Config]\nOpenPath=\"/q/\n", "Config", "OpenPath",
                  "\"/q/"},
        TReadCase{"CrLfLines", "[Config]\r\nOpenPath=/a/\r\nSavePath=/b/\r\n", "Config", "SavePath",
                  "/b/"},
        TReadCase{"CrOnlyLines", "[Config]\rOpenPath=/a/\rSavePath=/b/", "Config", "SavePath",
                  "/b/"},
        TReadCase{"ByteOrderMarkSkipped", "\xEF\xBB\xBF[Config]\nLanguage=EN\n", "Config",
                  "Language", "EN"},
        TReadCase{"FirstMatchWins", "[Config]\nLanguage=EN\nlanguage=DE\n", "Config", "Language",
                  "EN"},
        TReadCase{"OtherSectionIgnored", "[Other]\nOpenPath=/o/\n[Config]\nSavePath=/s/\n",
                  "Config", "OpenPath", std::nullopt},
        TReadCase{"SectionEndsAtNextHeader", "[Config]\nA=1\n[Next]\nOpenPath=/n/\n", "Config",
                  "OpenPath", std::nullopt},
        TReadCase{"EmptyValue", "[Config]\nOpenPath=\n", "Config", "OpenPath", ""},
        TReadCase{"ValueKeepsEquals", "[Config]\nKey=a=b\n", "Config", "Key", "a=b"},
        TReadCase{"MissingFileContent", "", "Config", "OpenPath", std::nullopt}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(ProfileRead, LongValueIsCutAt2047Bytes) {
    const std::string Long(3000, 'x');
    // 3000 bytes go in, and ProfileValueLimit bytes come out.
    const auto Value = FindProfileValue("[Config]\nOpenPath=" + Long + "\n", "Config", "OpenPath");
    ASSERT_TRUE(Value);
    EXPECT_EQ(*Value, std::string(ProfileValueLimit, 'x'));
}

TEST(ProfileRead, CutNeverLeavesHalfACharacter) {
    // 2046 ASCII bytes, then a two-byte character straddling the limit.
    const std::string Value = std::string(2046, 'a') + "\xC3\xA9" + "tail";
    // The two-byte character takes bytes 2047 and 2048. Keeping 2047 bytes would keep only its
    // lead byte, so the cut falls back to 2046.
    const auto Read = FindProfileValue("[C]\nK=" + Value + "\n", "C", "K");
    ASSERT_TRUE(Read);
    EXPECT_EQ(*Read, std::string(2046, 'a'));
}

// One write case: the file text before, the key and value written into section Config, and the
// expected text after.
struct TWriteCase {
    const char* Name;
    std::string Before;
    const char* Key;
    const char* Value;
    std::string After;
};

void PrintTo(const TWriteCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class ProfileWriteTest : public ::testing::TestWithParam<TWriteCase> {};

TEST_P(ProfileWriteTest, ChangesOnlyWhatItMust) {
    const TWriteCase& Case = GetParam();
    EXPECT_EQ(SetProfileValue(Case.Before, "Config", Case.Key, Case.Value), Case.After);
}

INSTANTIATE_TEST_SUITE_P(
    InPlace, ProfileWriteTest,
    ::testing::Values(
        TWriteCase{"NewFile", "", "OpenPath", "/a/", "[Config]\nOpenPath=/a/\n"},
        TWriteCase{"ReplaceKeepsOtherLines",
                   "; mine\n[Other]\nOpenPath=/o/\n[config]\nOPENPATH = /old/\nSavePath=/s/\n",
                   "OpenPath", "/new/",
                   "; mine\n[Other]\nOpenPath=/o/\n[config]\nOPENPATH =/new/\nSavePath=/s/\n"},
        TWriteCase{"AddKeyAfterSectionContent", "[Config]\nOpenPath=/a/\n\n[Other]\nX=1\n",
                   "Language", "EN", "[Config]\nOpenPath=/a/\nLanguage=EN\n\n[Other]\nX=1\n"},
        TWriteCase{"AddSectionAtEnd", "[Other]\nX=1", "Language", "EN",
                   "[Other]\nX=1\n[Config]\nLanguage=EN\n"},
        TWriteCase{"KeepsCrLf", "[Config]\r\nOpenPath=/a/\r\n", "SavePath", "/b/",
                   "[Config]\r\nOpenPath=/a/\r\nSavePath=/b/\r\n"},
        TWriteCase{"HeaderWithoutBreak", "[Config]", "Language", "EN", "[Config]\nLanguage=EN\n"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(ProfileFile, MissingFileGivesDefaultAndCreatesNothing) {
    test::TTestFolder Folder;
    const auto Path = (Folder.Path() / "config.ini").string();
    // The default is returned, and reading never creates the file.
    EXPECT_EQ(GetPrivateProfileString("Config", "OpenPath", "/default/", Path), "/default/");
    EXPECT_FALSE(std::filesystem::exists(Path));
}

TEST(ProfileFile, WritesCreateFileInKeyOrderAndReadBack) {
    test::TTestFolder Folder;
    const auto Path = (Folder.Path() / "config.ini").string();
    ASSERT_TRUE(WritePrivateProfileString("Config", "OpenPath", "/a/", Path));
    ASSERT_TRUE(WritePrivateProfileString("Config", "SavePath", "/b/", Path));
    ASSERT_TRUE(WritePrivateProfileString("Config", "Language", "EN", Path));
    // New keys are appended in the order of the calls.
    EXPECT_EQ(test::ReadWhole(Path), "[Config]\nOpenPath=/a/\nSavePath=/b/\nLanguage=EN\n");
    EXPECT_EQ(GetPrivateProfileString("config", "savepath", "", Path), "/b/");
    // Writing the same values again changes nothing.
    ASSERT_TRUE(WritePrivateProfileString("Config", "OpenPath", "/a/", Path));
    // Writing a value that is already there leaves the bytes as they were.
    EXPECT_EQ(test::ReadWhole(Path), "[Config]\nOpenPath=/a/\nSavePath=/b/\nLanguage=EN\n");
}

TEST(ProfileFile, WriteFailsWhereNoFileCanBe) {
    test::TTestFolder Folder;
    // A folder where the file should be, and a file in a folder that does not exist.
    std::filesystem::create_directory(Folder.Path() / "config.ini");
    EXPECT_FALSE(WritePrivateProfileString("Config", "Language", "EN",
                                           (Folder.Path() / "config.ini").string()));
    EXPECT_FALSE(WritePrivateProfileString("Config", "Language", "EN",
                                           (Folder.Path() / "gone" / "config.ini").string()));
}

// A write cut short (here by a file size limit, as by a full disk or a quota) fails and leaves
// the old file whole: every section, every key, no half line, no stray temporary file.
TEST(ProfileFile, WriteCutShortLeavesTheOldFileWhole) {
    test::TTestFolder Folder;
    const auto Path = (Folder.Path() / "config.ini").string();
    const std::string Head = "[Config]\nOpenPath=/a/\n";
    std::string Old = Head;
    // Each section takes at least 54 bytes, so 200 of them pass 8192 bytes. That is over twice the
    // child's 4096-byte limit, so the rewrite cannot finish.
    for (int Section = 0; Section < 200; ++Section)
        Old += "[Other" + std::to_string(Section) + "]\nKey=" + std::string(40, 'v') + "\n";
    ASSERT_GT(Old.size(), 8192u);
    std::ofstream(Path, std::ios::binary) << Old;

    // The limit is set only in a forked child, so this process and later tests can still write
    // freely.
    const pid_t Child = ::fork();
    ASSERT_GE(Child, 0);
    if (Child == 0) {
        // Soft and hard file size limits of 4096 bytes. With SIGXFSZ ignored, writing past the
        // limit fails with an error instead of killing the child.
        const rlimit Limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &Limit);
        ::signal(SIGXFSZ, SIG_IGN);
        const bool Written = WritePrivateProfileString("Config", "OpenPath", "/new/", Path);
        ::_exit(Written ? 0 : 3);
    }
    int Status = 0;
    ASSERT_EQ(::waitpid(Child, &Status, 0), Child);
    ASSERT_TRUE(WIFEXITED(Status));
    EXPECT_EQ(WEXITSTATUS(Status), 3) << "the cut write must be reported";
    EXPECT_TRUE(test::ReadWhole(Path) == Old);
    // Exactly one entry, config.ini itself, may remain in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder.Path()),
                            std::filesystem::directory_iterator()),
              1);

    // Without the limit the same write goes through and keeps the other sections.
    ASSERT_TRUE(WritePrivateProfileString("Config", "OpenPath", "/new/", Path));
    // Only the Config value changes, and the 200 other sections follow byte for byte.
    EXPECT_TRUE(test::ReadWhole(Path) == "[Config]\nOpenPath=/new/\n" + Old.substr(Head.size()));
}

// The file is replaced through a new one, so a link to it stays a link and the file keeps its
// permissions.
TEST(ProfileFile, WriteKeepsALinkAndTheFileMode) {
    test::TTestFolder Folder;
    const auto Real = Folder.Path() / "real.ini";
    const auto Link = Folder.Path() / "config.ini";
    std::ofstream(Real, std::ios::binary) << "[Config]\nOpenPath=/a/\n";
    std::filesystem::permissions(Real, std::filesystem::perms(0600));
    // The link target is relative, so it resolves inside Folder.
    std::filesystem::create_symlink("real.ini", Link);
    ASSERT_TRUE(WritePrivateProfileString("Config", "OpenPath", "/b/", Link.string()));
    // The write goes through the link to real.ini, and both the link and the 0600 mode survive it.
    EXPECT_TRUE(std::filesystem::is_symlink(Link));
    EXPECT_EQ(test::ReadWhole(Real), "[Config]\nOpenPath=/b/\n");
    EXPECT_EQ(std::filesystem::status(Real).permissions(), std::filesystem::perms(0600));
}

// A file the user may write in a folder where no new file can be made keeps working: it is
// rewritten in place, the only way left.
TEST(ProfileFile, WritableFileInAReadOnlyFolderIsWrittenInPlace) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind root";
    test::TTestFolder Folder;
    const auto Path = (Folder.Path() / "config.ini").string();
    std::ofstream(Path, std::ios::binary) << "[Config]\nOpenPath=/a/\n";
    // 0555 takes write permission away from the folder, so no new file can be made beside
    // config.ini, while the file itself stays writable.
    std::filesystem::permissions(Folder.Path(), std::filesystem::perms(0555));
    const bool Written = WritePrivateProfileString("Config", "OpenPath", "/b/", Path);
    // The mode is restored right after the call and before any check, so the folder is writable
    // again whatever the result.
    std::filesystem::permissions(Folder.Path(), std::filesystem::perms(0755));
    EXPECT_TRUE(Written);
    EXPECT_EQ(test::ReadWhole(Path), "[Config]\nOpenPath=/b/\n");
}

TEST(ProfileFile, ValueWithLineBreakIsRefusedAndFileUntouched) {
    test::TTestFolder Folder;
    const auto Path = (Folder.Path() / "config.ini").string();
    ASSERT_TRUE(WritePrivateProfileString("Config", "OpenPath", "/a/", Path));
    // The line break would start an injected [Evil] section, so the write is refused and the file
    // keeps its earlier bytes.
    EXPECT_FALSE(WritePrivateProfileString("Config", "OpenPath", "/a/\n[Evil]\nX=1", Path));
    EXPECT_EQ(test::ReadWhole(Path), "[Config]\nOpenPath=/a/\n");
}

} // namespace
} // namespace harvix::platform
