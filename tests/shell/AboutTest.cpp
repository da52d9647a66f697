// The about box: layout, the version read from the executable at every show, the mail link.
#include "ShellTestHooks.h"
#include "VersionInfo.h"
#include "WindowFixture.h"

#include <QFile>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace harvix::shell {
namespace {

using TEntries = std::vector<std::pair<std::string, std::string>>;

std::string Zero(const char* Text) {
    return std::string(Text, std::strlen(Text) + 1);
}

class AboutTest : public test::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        OpenWindow();
    }

    // A copy of this test program with the given version block (none when Entries is null).
    QString Executable(const QString& Name, const TEntries* Entries) {
        // QFile::copy will not overwrite an existing file, so any earlier copy of the same name is
        // removed first.
        const QString Path = AppFile(Name);
        QFile::remove(Path);
        EXPECT_TRUE(QFile::copy(QStringLiteral("/proc/self/exe"), Path));
        // The section is always removed first, so the block built into the test program cannot
        // survive in a copy meant to have no block or a different one.
        std::string Command =
            std::string(HARVIX_OBJCOPY) + " --remove-section " + platform::VersionSectionName;
        if (Entries) {
            const auto Block = platform::BuildVersionBlock(*Entries);
            const std::string BlockPath = (Path + ".block").toStdString();
            // The block file is truncated because the same name can be written more than once with
            // different contents.
            std::ofstream(BlockPath, std::ios::binary | std::ios::trunc)
                .write(reinterpret_cast<const char*>(Block.data()),
                       static_cast<std::streamsize>(Block.size()));
            Command +=
                std::string(" --add-section ") + platform::VersionSectionName + "=" + BlockPath;
        }
        Command.append(" ").append(Path.toStdString()); // " " + string: false -Wrestrict, GCC 12
        EXPECT_EQ(std::system(Command.c_str()), 0) << Command;
        return Path;
    }

    // Shows the box through the About button and returns Label1's text as shown.
    QString ShowAbout() {
        QString Shown;
        // The zero timer can only fire once the click runs an event loop while the box is up. It
        // then reads Label1 and accepts the box, so Shown is filled by reference before click
        // returns.
        QTimer::singleShot(0, [&] {
            Shown = Aboutform->Label1->text();
            Aboutform->accept();
        });
        W().ToolButton10->click();
        return Shown;
    }

    // AboutText separates paragraphs with "\n\r\n\r", so the part before the first '\n' is the
    // whole first paragraph.
    static QString FirstLine(const QString& Text) { return Text.section(QLatin1Char('\n'), 0, 0); }
};

TEST_F(AboutTest, LayoutOfTheBox) {
    TAboutform& Box = *Aboutform;
    EXPECT_EQ(Box.windowTitle(), "About");
    EXPECT_EQ(Box.size(), QSize(330, 141));
    EXPECT_TRUE(Box.windowFlags().testFlag(Qt::Tool));
    EXPECT_FALSE(Box.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(Box.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(Box.Image1->geometry(), QRect(8, 8, 128, 128));
    EXPECT_EQ(Box.Label1->geometry(), QRect(144, 20, 177, 89));
    EXPECT_EQ(Box.Label2->geometry(), QRect(144, 108, 177, 17));
    EXPECT_EQ(Box.Label2->text(), "support@harvix.example");
    EXPECT_TRUE(Box.Label2->font().underline());
    EXPECT_EQ(Box.Label2->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_FALSE(Box.Image1->pixmap().isNull());
    EXPECT_FALSE(Box.isVisible());
}

// Only the first paragraph is fixed. It holds the [version] placeholder that a show replaces.
TEST_F(AboutTest, AboutTextHasThreeParagraphsSeparatedByLfCrLfCr) {
    const QStringList Paragraphs = AboutText.split(QStringLiteral("\n\r\n\r"));
    ASSERT_EQ(Paragraphs.size(), 3);
    EXPECT_EQ(Paragraphs[0], "Harvix Version [version]");
    EXPECT_FALSE(Paragraphs[1].isEmpty());
    EXPECT_FALSE(Paragraphs[2].isEmpty());
}

TEST_F(AboutTest, TheBuildEmbedsTheProjectVersion) {
    // The running test program carries the version built in, and the adjacent string literals join
    // into one expected line.
    EXPECT_EQ(Aboutform->ReadFileVersion(), HARVIX_PROJECT_VERSION);
    EXPECT_EQ(FirstLine(ShowAbout()), "Harvix Version " HARVIX_PROJECT_VERSION);
}

struct TVersionCase {
    const char* Name;
    // nullopt means the copy gets no version section at all, which is different from a section
    // with no entries.
    std::optional<TEntries> Entries;
    // An empty string is expected whenever no FileVersion string can be found; the line then ends
    // right after "Harvix Version ".
    const char* Version;
};

TEST_F(AboutTest, VersionFromTheFirstTranslationOnly) {
    const std::string Us = platform::TranslationValue({{0x0409, 1252}});
    // Only the first translation pair names the string table to read, as language then code page
    // in four upper-case hex digits each. For example, 0x0409 with 1200 (0x04B0) looks for
    // 040904B0, so a table stored under 040904E4 gives "". Likewise 65001 becomes FDE9. A stored
    // value without a NUL still reads as "5.0".
    const TVersionCase Cases[] = {
        {"Normal",
         TEntries{{"VarFileInfo\\Translation", Us},
                  {"StringFileInfo\\040904E4\\FileVersion", Zero("1.2.3.4")}},
         "1.2.3.4"},
        {"NoVersionBlock", std::nullopt, ""},
        {"NoTranslation", TEntries{{"StringFileInfo\\040904E4\\FileVersion", Zero("1.0")}}, ""},
        {"MissingStringTable",
         TEntries{{"VarFileInfo\\Translation", platform::TranslationValue({{0x0409, 1200}})},
                  {"StringFileInfo\\040904E4\\FileVersion", Zero("1.0")}},
         ""},
        {"CodePage65001GivesFDE9",
         TEntries{{"VarFileInfo\\Translation", platform::TranslationValue({{0x0407, 65001}})},
                  {"StringFileInfo\\0407FDE9\\FileVersion", Zero("2.0")}},
         "2.0"},
        {"SecondTranslationIgnored",
         TEntries{{"VarFileInfo\\Translation",
                   platform::TranslationValue({{0x0409, 1200}, {0x0409, 1252}})},
                  {"StringFileInfo\\040904E4\\FileVersion", Zero("3.0")}},
         ""},
        {"NoFileVersionString",
         TEntries{{"VarFileInfo\\Translation", Us},
                  {"StringFileInfo\\040904E4\\ProductVersion", Zero("4.0")}},
         ""},
        {"TextWithoutTerminator",
         TEntries{{"VarFileInfo\\Translation", Us},
                  {"StringFileInfo\\040904E4\\FileVersion", "5.0"}},
         "5.0"},
    };
    for (const TVersionCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // Turns the optional into the pointer form Executable expects, with null meaning no block.
        const TEntries* Entries = Case.Entries ? &*Case.Entries : nullptr;
        // Each case gets its own copy named after it, and the form is pointed at that copy before
        // reading.
        SetExecutablePath(Executable(QLatin1String(Case.Name), Entries));
        EXPECT_EQ(Aboutform->ReadFileVersion(), QLatin1String(Case.Version));
        const QString Shown = ShowAbout();
        EXPECT_EQ(FirstLine(Shown), "Harvix Version " + QLatin1String(Case.Version));
        // The other paragraphs stay as they are.
        EXPECT_EQ(Shown.section(QLatin1Char('\n'), 1), AboutText.section(QLatin1Char('\n'), 1));
    }
}

TEST_F(AboutTest, VersionIsReadAfreshAtEveryShowAndEveryPlaceholderReplaced) {
    // AboutText is shared, so it is replaced only for this test and put back at the end for the
    // tests that follow.
    const QString Saved = AboutText;
    AboutText = QStringLiteral("[version] and [version]");
    const auto Entries = [](const char* Version) {
        return TEntries{{"VarFileInfo\\Translation", platform::TranslationValue({{0x0409, 1252}})},
                        {"StringFileInfo\\040904E4\\FileVersion", Zero(Version)}};
    };
    const auto First = Entries("1.0");
    SetExecutablePath(Executable(QStringLiteral("changing"), &First));
    EXPECT_EQ(ShowAbout(), "1.0 and 1.0");
    const auto Second = Entries("1.1");
    // The same file is rewritten without calling SetExecutablePath again. The box can only show
    // 1.1 if it reads the file at every show instead of keeping the first value, and both
    // placeholders must change.
    Executable(QStringLiteral("changing"), &Second);
    EXPECT_EQ(ShowAbout(), "1.1 and 1.1");
    AboutText = Saved;
}

TEST_F(AboutTest, ClickingTheAddressOpensAMailToIt) {
    Aboutform->show();
    QTest::mouseClick(Aboutform->Label2, Qt::LeftButton);
    Aboutform->hide();
    // Exactly one URL must come from the click, and it is the address with the mailto scheme.
    EXPECT_EQ(Urls, QStringList({"mailto:support@harvix.example"}));
}

TEST_F(AboutTest, BoxIsCentredOnTheMainWindow) {
    W().move(100, 80);
    W().show();
    // Waits until the window is exposed, so its geometry is final before it is compared.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&W()));
    QPoint Centre;
    QTimer::singleShot(0, [&] {
        Centre = Aboutform->geometry().center();
        Aboutform->accept();
    });
    W().ToolButton10->click();
    const QPoint Main = W().geometry().center();
    // A Manhattan distance of at most 40 allows for frame and rounding differences; for example,
    // offsets of 25 and 15 pass.
    EXPECT_LE((Centre - Main).manhattanLength(), 40) << Centre.x() << "," << Centre.y();
}

} // namespace
} // namespace harvix::shell
