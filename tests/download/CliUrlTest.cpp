// harvix-extract with web addresses, against real servers on 127.0.0.1.
#include "LocalServers.h"
#include "Pdf.h"
#include "RunProcess.h"
#include "TestFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace harvix::sources {
namespace {

namespace fs = std::filesystem;
using harvix::test::RunProcess;
using test::TLocalServer;

// This is the fixed text the program prints for a page it cannot fetch; the tests look for it as a
// substring of standard error.
constexpr const char* WebpageError = "An error occured while trying to access the webpage, "
                                     "please check the address and internet connection.";

class CliUrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        Http.Routes().Get("/a.html", [](const httplib::Request&, httplib::Response& Reply) {
            Reply.set_content("<a href=\"mailto:One@Example.org\">x</a> two@example.org",
                              "text/html");
        });
        Http.Routes().Get("/b/", [](const httplib::Request&, httplib::Response& Reply) {
            Reply.set_content("one@example.org three@example.net", "text/html");
        });
        Http.Routes().Get(
            "/files/report.pdf", [](const httplib::Request&, httplib::Response& Reply) {
                Reply.set_content(test::MinimalPdf("Contact pdf@example.org"), "application/pdf");
            });
        Http.Routes().Get("/missing", [](const httplib::Request&, httplib::Response& Reply) {
            Reply.status = 404;
        });
        Http.Start();
        // The child saves its pages under this folder, where the test can look.
        setenv("TMPDIR", Temp.c_str(), 1);
    }
    // TMPDIR is dropped again so it does not go on naming this fixture's folder after TempFolder
    // removes it.
    void TearDown() override { unsetenv("TMPDIR"); }

    TLocalServer Http;
    const test::TTestFolder TempFolder;
    // This reference is bound to TempFolder, which is declared above it and so constructed first;
    // swapping the two members would bind it to a folder not yet built.
    const fs::path& Temp = TempFolder.Path();
};

TEST_F(CliUrlTest, PagesAreFetchedAndShareOneEngine) {
    const auto Result = RunProcess(HARVIX_EXTRACT_PATH, {Http.Url("/a.html"), Http.Url("/b/")});
    EXPECT_EQ(Result.ExitCode, 0) << Result.Err;
    EXPECT_EQ(Result.Out, "one@example.org\ntwo@example.org\nthree@example.net\n");
    EXPECT_EQ(Result.Err, "");
    // Nothing is left behind: the saved pages and the private folder are gone.
    EXPECT_TRUE(fs::is_empty(Temp));
}

TEST_F(CliUrlTest, FailedFetchIsReportedAndTheOthersStillRead) {
    const std::string Missing = Http.Url("/missing");
    // The port is taken from ClosedPort so the fetch meets a refused connection rather than a
    // server reply.
    const std::string Closed = "http://127.0.0.1:" + std::to_string(test::ClosedPort()) + "/";
    const std::string Page = Http.Url("/a.html");
    // This run has a 404, a good page and a closed port: the two failures are reported on standard
    // error and make the exit code 1. The good page still counts its two addresses.
    const auto Result = RunProcess(HARVIX_EXTRACT_PATH, {"--count", Missing, Page, Closed});
    EXPECT_EQ(Result.ExitCode, 1);
    EXPECT_EQ(Result.Out, "2\n");
    EXPECT_NE(Result.Err.find(Missing), std::string::npos) << Result.Err;
    EXPECT_NE(Result.Err.find(Closed), std::string::npos) << Result.Err;
    EXPECT_NE(Result.Err.find(WebpageError), std::string::npos) << Result.Err;
    EXPECT_TRUE(fs::is_empty(Temp));
}

TEST_F(CliUrlTest, DocumentPageGoesThroughTheDocumentReader) {
    const auto Result = RunProcess(HARVIX_EXTRACT_PATH, {Http.Url("/files/report.pdf")});
    EXPECT_EQ(Result.ExitCode, 0) << Result.Err;
    EXPECT_EQ(Result.Out, "pdf@example.org\n");
    EXPECT_TRUE(fs::is_empty(Temp));
}

TEST_F(CliUrlTest, OnlyHttpAndHttpsAreAddresses) {
    // "ftp://..." is a file name to the command line, and there is no such file.
    const auto Result = RunProcess(HARVIX_EXTRACT_PATH, {"ftp://127.0.0.1/a.html"});
    EXPECT_EQ(Result.ExitCode, 1);
    EXPECT_NE(Result.Err.find("File does not exist!"), std::string::npos) << Result.Err;
    const auto Upper =
        RunProcess(HARVIX_EXTRACT_PATH, {"--count", "HTTP" + Http.Url("/a.html").substr(4)});
    EXPECT_EQ(Upper.Out, "2\n") << Upper.Err;
}

} // namespace
} // namespace harvix::sources
