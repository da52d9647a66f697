/*
 * Tests the version-block helpers on blocks built in memory and on blocks written into copies of
 * the test program itself. BuildVersionBlock turns path/value pairs into one block.
 * IsWellFormedVersionBlock and FindVersionValue read that block back, and damaged copies of a good
 * block must fail both. The file tests add a block as a named section with objcopy. They then
 * expect GetFileVersionInfoSize to give its size, GetFileVersionInfo to return the same bytes and
 * VerQueryValue to find a string in them, while files with no usable block report size zero.
 */
#include "VersionInfo.h"

#include "TestFolder.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace harvix::platform {
namespace {

using TEntries = std::vector<std::pair<std::string, std::string>>;

// Keeps the terminating NUL as part of the value, so "1.0" becomes 4 bytes; comparisons against
// found values therefore also check that the terminator was stored.
std::string Text(const char* Value) {
    return std::string(Value, std::strlen(Value) + 1);
}

TEntries UsEnglishEntries(const char* Version) {
    return {{"VarFileInfo\\Translation", TranslationValue({{0x0409, 1252}})},
            {"StringFileInfo\\040904E4\\FileVersion", Text(Version)}};
}

// Copies the raw bytes, embedded NULs included, so the comparison with Text covers the exact
// length of the stored value.
std::string ValueText(std::span<const std::uint8_t> Value) {
    return std::string(reinterpret_cast<const char*>(Value.data()), Value.size());
}

// A query matches with or without a leading backslash and in any letter case, but only the table
// name that was stored; 040904B0 is not there.
TEST(VersionBlock, QueriesMatchWithOrWithoutBackslashInAnyCase) {
    const auto Block = BuildVersionBlock(UsEnglishEntries("1.2.3.4"));
    ASSERT_TRUE(IsWellFormedVersionBlock(Block));
    for (const char* Key :
         {"StringFileInfo\\040904E4\\FileVersion", "\\StringFileInfo\\040904E4\\FileVersion",
          "stringfileinfo\\040904e4\\fileversion"}) {
        const auto Value = FindVersionValue(Block, Key);
        ASSERT_TRUE(Value) << Key;
        EXPECT_EQ(ValueText(*Value), Text("1.2.3.4"));
    }
    EXPECT_FALSE(FindVersionValue(Block, "StringFileInfo\\040904B0\\FileVersion"));
    const auto Translation = FindVersionValue(Block, "\\VarFileInfo\\Translation");
    ASSERT_TRUE(Translation);
    // The pair 0x0409 and 1252 (0x04E4) comes back as two 16-bit numbers, each low byte first.
    EXPECT_EQ(ValueText(*Translation), std::string("\x09\x04\xE4\x04", 4));
}

// Each damaged copy differs from the good block in one byte, and the lookup must fail as well as
// the check, so FindVersionValue does not read a block the check would refuse.
TEST(VersionBlock, DamagedBlocksAreRejected) {
    const auto Good = BuildVersionBlock(UsEnglishEntries("1.0"));
    auto ShortSize = Good;
    ShortSize[8] -= 1; // total size no longer matches
    auto LongEntry = Good;
    LongEntry[16 + 4] = 0xFF; // first value claims more bytes than there are
    auto BadMagic = Good;
    BadMagic[0] = 'X';
    for (const auto* Block : {&ShortSize, &LongEntry, &BadMagic}) {
        EXPECT_FALSE(IsWellFormedVersionBlock(*Block));
        EXPECT_FALSE(FindVersionValue(*Block, "VarFileInfo\\Translation"));
    }
    // An empty span is refused as well.
    EXPECT_FALSE(IsWellFormedVersionBlock(std::span<const std::uint8_t>()));
}

// Executables on disk: a copy of this test program, with or without a version section.
class VersionFileTest : public ::testing::Test {
protected:
    // Copies the running test binary, so the result is a real executable; with a non-null Block
    // its bytes go to a side file that objcopy adds as the version section.
    std::string Executable(const char* Name, const std::vector<std::uint8_t>* Block) {
        const auto Path = Folder.Path() / Name;
        std::filesystem::copy_file("/proc/self/exe", Path);
        if (Block) {
            const auto BlockPath = Folder.Path() / (std::string(Name) + ".block");
            std::ofstream(BlockPath, std::ios::binary)
                .write(reinterpret_cast<const char*>(Block->data()),
                       static_cast<std::streamsize>(Block->size()));
            const std::string Command = std::string(HARVIX_OBJCOPY) + " --add-section " +
                                        VersionSectionName + "=" + BlockPath.string() + " " +
                                        Path.string();
            EXPECT_EQ(std::system(Command.c_str()), 0) << Command;
        }
        return Path.string();
    }
    test::TTestFolder Folder;
};

TEST_F(VersionFileTest, BlockIsReadBackFromTheFile) {
    const auto Block = BuildVersionBlock(UsEnglishEntries("0.4.0.0"));
    const std::string Path = Executable("with-version", &Block);
    // Starts at 99 so the check below shows that GetFileVersionInfoSize writes 0 into Handle
    // rather than leaving it alone.
    std::uint32_t Handle = 99;
    const std::uint32_t Size = GetFileVersionInfoSize(Path, Handle);
    EXPECT_EQ(Handle, 0u);
    // The reported size is the exact byte count of the embedded block, which GetFileVersionInfo
    // requires as its buffer size.
    ASSERT_EQ(Size, Block.size());
    std::vector<std::uint8_t> Data(Size);
    ASSERT_TRUE(GetFileVersionInfo(Path, Handle, Size, Data.data()));
    EXPECT_EQ(Data, Block);

    const void* Value = nullptr;
    std::uint32_t Length = 0;
    ASSERT_TRUE(
        VerQueryValue(Data.data(), "StringFileInfo\\040904E4\\FileVersion", &Value, &Length));
    EXPECT_STREQ(static_cast<const char*>(Value), "0.4.0.0");
    EXPECT_FALSE(VerQueryValue(Data.data(), "StringFileInfo\\040904E4\\Missing", &Value, &Length));
    // A buffer of the wrong size is refused.
    EXPECT_FALSE(GetFileVersionInfo(Path, Handle, Size - 1, Data.data()));
}

// A plain copy, a path that does not exist, a non-executable text file and a block whose
// total-size byte is off by one must all give size zero.
TEST_F(VersionFileTest, FilesWithoutABlockGiveSizeZero) {
    std::uint32_t Handle = 0;
    EXPECT_EQ(GetFileVersionInfoSize(Executable("plain", nullptr), Handle), 0u);
    EXPECT_EQ(GetFileVersionInfoSize((Folder.Path() / "missing").string(), Handle), 0u);

    const auto TextFile = Folder.Path() / "notes.txt";
    std::ofstream(TextFile) << "not an executable\n";
    EXPECT_EQ(GetFileVersionInfoSize(TextFile.string(), Handle), 0u);

    auto Damaged = BuildVersionBlock(UsEnglishEntries("1.0"));
    Damaged[8] += 1;
    EXPECT_EQ(GetFileVersionInfoSize(Executable("damaged", &Damaged), Handle), 0u);
}

} // namespace
} // namespace harvix::platform
