// harvix-extract reads documents through the same reader as the window. The executable is
// copied into a folder of its own, whose registry/ and filters/ hold the fake filter: that
// folder is then its system folder, as the build folder is for the installed filters.
#include "TestFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace harvix::sources {
namespace {

class DocumentCliTest : public testing::Test {
protected:
    test::TTestFolder App;
    std::filesystem::path Exe;

    void SetUp() override {
        namespace fs = std::filesystem;
        fs::create_directories(App.Path() / "registry");
        fs::create_directories(App.Path() / "filters");
        Exe = App.Path() / "harvix-extract";
        fs::copy_file(HARVIX_EXTRACT_PATH, Exe);
        fs::copy_file(FAKE_FILTER_PATH, App.Path() / "filters" / "fake.so");
        std::ofstream(App.Path() / "registry" / "fake.reg")
            << "[HKEY_LOCAL_MACHINE\\Software\\Classes\\.pdf\\PersistentHandler]\n@=\"{H}\"\n"
               "[HKEY_LOCAL_MACHINE\\Software\\Classes\\CLSID\\{H}\\PersistentAddinsRegistered\\"
               "{89BCB740-6119-101A-BCB7-00DD010655AF}]\n"
               "@=\"{22222222-0000-0000-0000-000000000002}\"\n"
               "[HKEY_LOCAL_MACHINE\\Software\\Classes\\CLSID\\"
               "{22222222-0000-0000-0000-000000000002}\\InprocServer32]\n"
               "@=\"%SystemRoot%/filters/fake.so\"\n";
    }

    struct TRun {
        int Exit;
        std::string Out, Err;
    };
    TRun Run(const std::string& Script, const std::string& Arguments) {
        const auto OutPath = App.Path() / "out.txt", ErrPath = App.Path() / "err.txt";
        const std::string Command = "HARVIX_FAKE_FILTER='" + Script + "' '" + Exe.string() + "' " +
                                    Arguments + " >'" + OutPath.string() + "' 2>'" +
                                    ErrPath.string() + "'";
        const int Status = std::system(Command.c_str());
        const auto Read = [](const std::filesystem::path& Path) {
            std::ostringstream Text;
            Text << std::ifstream(Path).rdbuf();
            return Text.str();
        };
        return {WEXITSTATUS(Status), Read(OutPath), Read(ErrPath)};
    }
    std::string Document(const std::string& Name) {
        const auto Path = App.Path() / Name;
        // Enough of a PDF header for the content to agree with the name.
        std::ofstream(Path) << "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
        return Path.string();
    }
};

TEST_F(DocumentCliTest, DocumentGivesItsAddressesThroughTheFilter) {
    const std::string Pdf = Document("report.pdf");
    const TRun Result =
        Run("chunks=T:Ann <ann@example.org>%000A,V,T:BOB@Example.org", "'" + Pdf + "'");
    EXPECT_EQ(Result.Exit, 0) << Result.Err;
    EXPECT_EQ(Result.Out, "ann@example.org\nbob@example.org\n");
    EXPECT_TRUE(std::filesystem::exists(Pdf)); // a local file is never deleted
}

TEST_F(DocumentCliTest, FailedReadPrintsTheParseErrorAndGoesOn) {
    const std::string Pdf = Document("broken.pdf");
    const std::string Xls = Document("sheet.xls"); // no filter registered
    const auto Text = App.Path() / "plain.txt";
    std::ofstream(Text) << "c@example.org\n";
    const TRun Result = Run("init=80004005", "'" + Pdf + "' '" + Xls + "' '" + Text.string() + "'");
    EXPECT_EQ(Result.Exit, 1);
    EXPECT_EQ(Result.Out, "c@example.org\n");
    const std::string Message = "An error has occured while parsing the file, please make sure "
                                "the correct IFilters are installed!";
    EXPECT_NE(Result.Err.find(Pdf + ": " + Message), std::string::npos) << Result.Err;
    EXPECT_NE(Result.Err.find(Xls + ": " + Message), std::string::npos) << Result.Err;
}

TEST_F(DocumentCliTest, UpperCaseExtensionIsReadAsPlainText) {
    const auto Path = App.Path() / "REPORT.PDF";
    std::ofstream(Path) << "raw d@example.org";
    // Appended, not "'" + string: GCC 12 at -O3 warns falsely (-Wrestrict) on that.
    const TRun Result =
        Run("chunks=T:never@example.org", std::string("'").append(Path.string()).append("'"));
    EXPECT_EQ(Result.Exit, 0);
    EXPECT_EQ(Result.Out, "d@example.org\n");
}

} // namespace
} // namespace harvix::sources
