/*
 * Tests the registry export parser THive and TRegistry, which loads hive files from a folder.
 * DefaultOf parses one text and returns the default value of a key as text, or nullopt when there
 * is none. Parameterized cases cover header lines, escapes, line endings, short root names, hex(2)
 * expand strings, continued lines, deletions and bad lines. The RegistryFolder fixture writes
 * files into a registry subfolder. TRegistry then opens keys there relative to its RootKey.
 */
#include "RegistryHive.h"

#include "Registry.h"
#include "TestFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace harvix::platform {
namespace {

// The empty value name selects the key's default value (written as @). A value that is missing, or
// that StringOfValue turns into nothing, gives nullopt.
std::optional<std::string> DefaultOf(const std::string& HiveText, const std::string& Key) {
    THive Hive;
    Hive.AddText(HiveText);
    const auto Value = Hive.Value(Key, "");
    if (!Value)
        return std::nullopt;
    return StringOfValue(*Value);
}

// One case: the hive text, the key to read, and the expected default text, or nullopt.
struct TValueCase {
    const char* Name;
    std::string Hive;
    std::string Key;
    std::optional<std::string> Expected;
    friend void PrintTo(const TValueCase& Case, std::ostream* Out) { *Out << Case.Name; }
};

class HiveValues : public testing::TestWithParam<TValueCase> {};

TEST_P(HiveValues, ReadsTheDefaultValueAsText) {
    EXPECT_EQ(DefaultOf(GetParam().Hive, GetParam().Key), GetParam().Expected);
}

// K is the header line for the key. Path is the same key written as a lookup without brackets.
const std::string K = "[HKEY_LOCAL_MACHINE\\Software\\Classes\\.pdf]\n";
const std::string Path = "HKEY_LOCAL_MACHINE\\Software\\Classes\\.pdf";

INSTANTIATE_TEST_SUITE_P(
    Forms, HiveValues,
    testing::Values(
        TValueCase{"Quoted", "Windows Registry Editor Version 5.00\n\n" + K + "@=\"AcroExch\"\n",
                   Path, "AcroExch"},
        TValueCase{"Escapes", K + "@=\"C:\\\\dir \\\"q\\\"\"\n", Path, "C:\\dir \"q\""},
        TValueCase{"CrLfLines", "REGEDIT4\r\n" + K + "@=\"x\"\r\n", Path, "x"},
        TValueCase{"BlanksAroundEquals", K + "@ = \"x\"\n", Path, "x"},
        TValueCase{"KeyCaseIgnored", K + "@=\"x\"\n", "hkey_local_machine\\SOFTWARE\\classes\\.PDF",
                   "x"},
        TValueCase{"ShortRootName", "[HKLM\\Software\\Classes\\.pdf]\n@=\"x\"\n", Path, "x"},
        TValueCase{"ExpandString",
                   K + "@=hex(2):25,00,53,00,79,00,73,00,74,00,65,00,6d,00,52,00,6f,00,6f,00,74,"
                       "00,25,00,2f,00,61,00,00,00\n",
                   Path, "%SystemRoot%/a"},
        TValueCase{"ContinuedHex", K + "@=hex(2):41,00,\\\n  42,00,00,00\n", Path, "AB"},
        TValueCase{"Regedit4ExpandIsNarrow", "REGEDIT4\n" + K + "@=hex(2):41,42,00\n", Path, "AB"},
        TValueCase{"LastWriteWins", K + "@=\"a\"\n" + K + "@=\"b\"\n", Path, "b"},
        TValueCase{"ValueRemoved", K + "@=\"a\"\n@=-\n", Path, std::nullopt},
        TValueCase{"NamedValueIsNotDefault", K + "\"Name\"=\"a\"\n", Path, std::nullopt},
        TValueCase{"ParentKeyExistsWithoutValue",
                   "[HKEY_LOCAL_MACHINE\\Software\\Classes\\.pdf\\PersistentHandler]\n@=\"h\"\n",
                   Path, std::nullopt},
        TValueCase{"CommentAndBadLinesSkipped",
                   K + "; comment\ngarbage line\n@=\"unterminated\n@=\"ok\"\n", Path, "ok"},
        TValueCase{"UnknownRootIgnored", "[HKEY_NOWHERE\\x]\n@=\"a\"\n", "HKEY_NOWHERE\\x",
                   std::nullopt},
        TValueCase{"DwordIsNoString", K + "@=dword:0000001f\n", Path, std::nullopt},
        TValueCase{"BinaryIsNoString", K + "@=hex:01,02\n", Path, std::nullopt}),
    [](const auto& Info) { return Info.param.Name; });

TEST(Hive, Utf16FileWithByteOrderMark) {
    const std::string Narrow = K + "@=\"wide\"\n";
    // FF FE marks UTF-16 little-endian, so each ASCII character is followed by a zero byte.
    std::string Bytes = "\xFF\xFE";
    for (const char C : Narrow) {
        Bytes.push_back(C);
        Bytes.push_back('\0');
    }
    EXPECT_EQ(DefaultOf(Bytes, Path), "wide");
}

TEST(Hive, RemovedKeyTakesItsSubkeys) {
    THive Hive;
    // [-...] removes B together with its subkey C, but not the sibling Bz that shares its name
    // prefix. A, which never had its own header, exists as an ancestor of the keys that were
    // added.
    Hive.AddText("[HKLM\\A\\B\\C]\n@=\"x\"\n[HKLM\\A\\Bz]\n[-HKLM\\A\\B]\n");
    EXPECT_FALSE(Hive.HasKey("HKLM\\A\\B"));
    EXPECT_FALSE(Hive.HasKey("HKLM\\A\\B\\C"));
    EXPECT_TRUE(Hive.HasKey("HKLM\\A\\Bz"));
    EXPECT_TRUE(Hive.HasKey("HKLM\\A"));
}

TEST(Hive, DwordKeepsItsTypeAndBytes) {
    THive Hive;
    Hive.AddText("[HKLM\\A]\n\"N\"=dword:0102ABCD\n");
    // Value names match ignoring case: "n" finds "N".
    const auto Value = Hive.Value("HKLM\\A", "n");
    ASSERT_TRUE(Value);
    EXPECT_EQ(Value->Type, REG_DWORD);
    // The DWORD is stored as four little-endian bytes, so 0x0102ABCD becomes CD AB 02 01.
    EXPECT_EQ(Value->Data, std::string("\xCD\xAB\x02\x01", 4));
}

class RegistryFolder : public testing::Test {
protected:
    test::TTestFolder Folder;
    // Each call writes one file under registry/, creating the folder first.
    void WriteHive(const std::string& Name, const std::string& Text) {
        std::filesystem::create_directories(Folder.Path() / "registry");
        std::ofstream(Folder.Path() / "registry" / Name) << Text;
    }
};

TEST_F(RegistryFolder, OpensOnlyUnderItsRootAndReadsStrings) {
    WriteHive("a.reg", "[HKEY_LOCAL_MACHINE\\Software\\Classes\\.pdf]\n@=\"AcroExch\"\n"
                       "\"Count\"=dword:1\n"
                       "[HKEY_CURRENT_USER\\Software\\Classes\\.doc]\n@=\"Word\"\n");
    WriteHive("b.reg", "[HKEY_LOCAL_MACHINE\\Software\\Classes\\.xls]\n@=\"Excel\"\n");
    WriteHive("ignored.txt", "[HKEY_LOCAL_MACHINE\\Software\\Classes\\.ppt]\n@=\"P\"\n");
    // Both .reg files are merged into one registry; ignored.txt is not read.
    TRegistry Registry((Folder.Path() / "registry").string());
    // Key paths are relative to RootKey, which starts at HKEY_LOCAL_MACHINE here, so .doc under
    // HKEY_CURRENT_USER opens only after RootKey changes.
    ASSERT_TRUE(Registry.OpenKeyReadOnly("Software\\Classes\\.pdf"));
    EXPECT_EQ(Registry.ReadString(""), "AcroExch");
    // A value name that is absent reads as "", while a DWORD value throws ERegistryError.
    EXPECT_EQ(Registry.ReadString("Absent"), "");
    EXPECT_THROW(Registry.ReadString("Count"), ERegistryError);
    Registry.CloseKey();
    // With no key open, reads give "".
    EXPECT_EQ(Registry.ReadString(""), "");
    EXPECT_TRUE(Registry.OpenKeyReadOnly("Software\\Classes\\.xls"));
    EXPECT_FALSE(Registry.OpenKeyReadOnly("Software\\Classes\\.doc"));
    EXPECT_FALSE(Registry.OpenKeyReadOnly("Software\\Classes\\.ppt"));
    Registry.RootKey = TRootKey::CurrentUser;
    EXPECT_TRUE(Registry.OpenKeyReadOnly("Software\\Classes\\.doc"));
}

TEST_F(RegistryFolder, MissingFolderIsAnEmptyHive) {
    // A missing folder is not an error; it simply has no keys.
    TRegistry Registry((Folder.Path() / "nothing").string());
    EXPECT_FALSE(Registry.OpenKeyReadOnly("Software"));
}

} // namespace
} // namespace harvix::platform
