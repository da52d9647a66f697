// FetchUrl and DownloadPage against real servers on 127.0.0.1.
#include "DownloadFolder.h"
#include "DownloadPage.h"
#include "HttpFetch.h"
#include "LocalServers.h"
#include "SourcesTestHooks.h"
#include "TestFolder.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <sstream>
#include <sys/resource.h>

namespace harvix::sources {
namespace {

using test::Compressed;
using test::TLocalServer;
using test::TRawServer;
using namespace std::chrono_literals;

// Short time-outs so that failing cases end quickly.
TDownloadSettings QuickSettings() {
    TDownloadSettings Settings;
    Settings.ConnectTimeout = 2s;
    Settings.ReadTimeout = 1s;
    return Settings;
}

class FetchTest : public testing::Test {
protected:
    void TearDown() override { SimulateMissingTlsForTesting(false); }
    void SetUp() override {
        auto& Routes = Http.Routes();
        Routes.Get("/page.html", [](const httplib::Request&, httplib::Response& Reply) {
            Reply.set_content("<p>mail@example.org</p>", "text/html");
        });
        Routes.Get("/echo", [](const httplib::Request& Request, httplib::Response& Reply) {
            Reply.set_content("cookie=" + Request.get_header_value("Cookie"), "text/plain");
        });
        Routes.Get(R"(/status/(\d+))",
                   [](const httplib::Request& Request, httplib::Response& Reply) {
                       Reply.status = std::stoi(Request.matches[1]);
                       Reply.set_content("body of an error page", "text/plain");
                   });
        // /chain/N redirects N more times, then serves the final page.
        Routes.Get(R"(/chain/(\d+))",
                   [](const httplib::Request& Request, httplib::Response& Reply) {
                       const int Left = std::stoi(Request.matches[1]);
                       if (Left == 0)
                           Reply.set_content("end of chain", "text/plain");
                       else
                           Reply.set_redirect("/chain/" + std::to_string(Left - 1));
                   });
        Routes.Get("/relative/start", [](const httplib::Request&, httplib::Response& Reply) {
            Reply.status = 302;
            Reply.set_header("Location", "../target/page.txt");
            Reply.set_content("discard me", "text/plain");
        });
        Routes.Get("/target/", [](const httplib::Request&, httplib::Response& Reply) {
            Reply.set_content("folder page", "text/html");
        });
        Routes.Get("/target/page.txt", [](const httplib::Request&, httplib::Response& Reply) {
            Reply.set_content("relative target", "text/plain");
        });
        // A success that still names another place counts as a redirection.
        Routes.Get("/ok-with-location", [](const httplib::Request&, httplib::Response& Reply) {
            Reply.status = 200;
            Reply.set_header("Location", "/page.html");
            Reply.set_content("discard me too", "text/plain");
        });
        Routes.Get("/set-cookie", [](const httplib::Request&, httplib::Response& Reply) {
            Reply.set_header("Set-Cookie", "session=abc123; Path=/");
            Reply.set_redirect("/echo");
        });
        Routes.Get("/to-stall", [](const httplib::Request&, httplib::Response& Reply) {
            Reply.set_redirect("/stall");
        });
        Routes.Get("/not-modified",
                   [](const httplib::Request&, httplib::Response& Reply) { Reply.status = 304; });
        Routes.Get("/stall", [this](const httplib::Request&, httplib::Response& Reply) {
            Http.Stall();
            Reply.set_content("too late", "text/plain");
        });
        Routes.Get("/slow", [](const httplib::Request&, httplib::Response& Reply) {
            // Ten pieces 300 ms apart: nearly three seconds in all. Not a text type, which the
            // server would compress and so hold back until the end.
            Reply.set_chunked_content_provider("application/octet-stream",
                                               [Sent = 0](size_t, httplib::DataSink& Sink) mutable {
                                                   if (Sent == 10) {
                                                       Sink.done();
                                                       return true;
                                                   }
                                                   if (Sent++ > 0)
                                                       std::this_thread::sleep_for(300ms);
                                                   Sink.write("x", 1);
                                                   return true;
                                               });
        });
        Routes.Get("/stall-in-body", [this](const httplib::Request&, httplib::Response& Reply) {
            Reply.set_chunked_content_provider(
                "text/plain", [this, Sent = false](size_t, httplib::DataSink& Sink) mutable {
                    if (!Sent) {
                        Sent = true;
                        Sink.write("start", 5);
                        return true;
                    }
                    Http.Stall();
                    Sink.done();
                    return true;
                });
        });
        Routes.Get("/gzip.html", [](const httplib::Request&, httplib::Response& Reply) {
            Reply.set_header("Content-Encoding", "gzip");
            Reply.set_content(Compressed("<p>gzip@example.org</p>"), "text/html");
        });
        Routes.Get("/deflate.html", [](const httplib::Request&, httplib::Response& Reply) {
            Reply.set_header("Content-Encoding", "deflate");
            Reply.set_content(Compressed("<p>deflate@example.org</p>", 15), "text/html");
        });
        // 4 MB of text that travels as a few kilobytes.
        Routes.Get("/gzip-bomb.html", [](const httplib::Request&, httplib::Response& Reply) {
            Reply.set_header("Content-Encoding", "gzip");
            Reply.set_content(Compressed(std::string(4 << 20, ' ')), "text/html");
        });
        Routes.Get("/broken-gzip.html", [](const httplib::Request&, httplib::Response& Reply) {
            Reply.set_header("Content-Encoding", "gzip");
            Reply.set_content("this is not gzip at all", "text/html");
        });
        Routes.Get("/report", [](const httplib::Request&, httplib::Response& Reply) {
            Reply.set_content("%PDF-1.4", "Application/PDF; charset=binary");
        });
        Routes.Get(R"(/bytes/(\d+))",
                   [](const httplib::Request& Request, httplib::Response& Reply) {
                       Reply.set_content(std::string(std::stoul(Request.matches[1]), 'b'),
                                         "application/octet-stream");
                   });
        Http.Start();
    }

    TFetchResult Fetch(const std::string& Url) { return FetchUrl(Url, QuickSettings()); }

    TLocalServer Http;
};

TEST_F(FetchTest, FetchesAPlainPage) {
    const TFetchResult Result = Fetch(Http.Url("/page.html"));
    ASSERT_EQ(Result.Outcome, TFetchOutcome::Fetched) << Result.Detail;
    EXPECT_EQ(Result.Body, "<p>mail@example.org</p>");
}

TEST_F(FetchTest, SendsTheRequestAsConfigured) {
    // Neither a proxy in the environment nor credentials in the address may change the
    // request.
    setenv("http_proxy", "http://127.0.0.1:1", 1);
    setenv("HTTP_PROXY", "http://127.0.0.1:1", 1);
    setenv("ALL_PROXY", "http://127.0.0.1:1", 1);
    std::string Url = Http.Url("/page.html");
    Url.insert(7, "user:secret@");
    const TFetchResult Result = Fetch(Url);
    unsetenv("http_proxy");
    unsetenv("HTTP_PROXY");
    unsetenv("ALL_PROXY");
    ASSERT_EQ(Result.Outcome, TFetchOutcome::Fetched) << Result.Detail;

    const auto Requests = Http.Requests();
    ASSERT_EQ(Requests.size(), 1u);
    const auto& Request = Requests[0];
    EXPECT_EQ(Request.Method, "GET");
    EXPECT_EQ(Request.Version, "HTTP/1.1");
    EXPECT_EQ(Request.Path, "/page.html");
    auto Header = [&](const char* Name) {
        const auto Found = Request.Headers.find(Name);
        return Found == Request.Headers.end() ? std::string("<none>") : Found->second;
    };
    EXPECT_EQ(Header("Accept"), "text/html, */*");
    EXPECT_EQ(Header("User-Agent"), "Mozilla/5.0 (Windows; U; Windows NT 6.1; en-US)");
    EXPECT_EQ(Header("Host"), "127.0.0.1:" + std::to_string(Http.Port()));
    for (const char* Absent :
         {"Authorization", "Proxy-Authorization", "Range", "Content-Length", "Cookie"})
        EXPECT_EQ(Header(Absent), "<none>") << Absent;
}

struct TRedirectCase {
    const char* Path;
    TFetchOutcome Outcome;
    const char* Body;
};

void PrintTo(const TRedirectCase& Case, std::ostream* Out) {
    *Out << Case.Path;
}

class RedirectTest : public FetchTest, public testing::WithParamInterface<TRedirectCase> {};

TEST_P(RedirectTest, FollowsOrFails) {
    const TFetchResult Result = Fetch(Http.Url(GetParam().Path));
    EXPECT_EQ(Result.Outcome, GetParam().Outcome) << Result.Detail;
    EXPECT_EQ(Result.Body, GetParam().Body);
}

INSTANTIATE_TEST_SUITE_P(
    Chains, RedirectTest,
    testing::Values(TRedirectCase{"/chain/1", TFetchOutcome::Fetched, "end of chain"},
                    TRedirectCase{"/chain/14", TFetchOutcome::Fetched, "end of chain"},
                    TRedirectCase{"/chain/15", TFetchOutcome::DownloadError, ""},
                    TRedirectCase{"/chain/40", TFetchOutcome::DownloadError, ""},
                    TRedirectCase{"/relative/start", TFetchOutcome::Fetched, "relative target"},
                    TRedirectCase{"/ok-with-location", TFetchOutcome::Fetched,
                                  "<p>mail@example.org</p>"},
                    TRedirectCase{"/status/404", TFetchOutcome::DownloadError, ""},
                    TRedirectCase{"/status/500", TFetchOutcome::DownloadError, ""},
                    TRedirectCase{"/status/199", TFetchOutcome::DownloadError, ""},
                    TRedirectCase{"/status/204", TFetchOutcome::Fetched, ""},
                    TRedirectCase{"/not-modified", TFetchOutcome::DownloadError, ""}));

TEST_F(FetchTest, BlanksAndNonAsciiInTheAddressAreEncoded) {
    const TFetchResult Result = Fetch(Http.Url("/a b/caf\xC3\xA9.html?q=x y"));
    EXPECT_EQ(Result.Outcome, TFetchOutcome::DownloadError); // no such page: 404
    const auto Requests = Http.Requests();
    ASSERT_EQ(Requests.size(), 1u);
    // The server decodes the path again.
    EXPECT_EQ(Requests[0].Path, "/a b/caf\xC3\xA9.html");
}

TEST_F(FetchTest, FifteenthRedirectionIsNotRequested) {
    Fetch(Http.Url("/chain/20"));
    // The first request and 14 redirections; the 15th Location is not followed.
    EXPECT_EQ(Http.Requests().size(), 15u);
}

TEST_F(FetchTest, AbsoluteLocationToAnotherServer) {
    TLocalServer Other;
    Other.Routes().Get("/go", [this](const httplib::Request&, httplib::Response& Reply) {
        Reply.set_redirect(Http.Url("/page.html"));
    });
    Other.Start();
    const TFetchResult Result = Fetch(Other.Url("/go"));
    ASSERT_EQ(Result.Outcome, TFetchOutcome::Fetched) << Result.Detail;
    EXPECT_EQ(Result.Body, "<p>mail@example.org</p>");
}

TEST_F(FetchTest, CookiesLastForOneFetchOnly) {
    const TFetchResult First = Fetch(Http.Url("/set-cookie"));
    ASSERT_EQ(First.Outcome, TFetchOutcome::Fetched) << First.Detail;
    EXPECT_EQ(First.Body, "cookie=session=abc123");

    const TFetchResult Second = Fetch(Http.Url("/echo"));
    ASSERT_EQ(Second.Outcome, TFetchOutcome::Fetched) << Second.Detail;
    EXPECT_EQ(Second.Body, "cookie=");
}

TEST_F(FetchTest, RedirectionToAnotherSchemeIsRefused) {
    TLocalServer Other;
    Other.Routes().Get("/go", [](const httplib::Request&, httplib::Response& Reply) {
        Reply.set_redirect("file:///etc/passwd");
    });
    Other.Start();
    EXPECT_EQ(Fetch(Other.Url("/go")).Outcome, TFetchOutcome::DownloadError);
}

TEST_F(FetchTest, StalledServerTimesOut) {
    EXPECT_EQ(Fetch(Http.Url("/stall")).Outcome, TFetchOutcome::DownloadError);
    // After a redirection the connection may be reused; the wait is limited all the same.
    EXPECT_EQ(Fetch(Http.Url("/to-stall")).Outcome, TFetchOutcome::DownloadError);
    EXPECT_EQ(Fetch(Http.Url("/stall-in-body")).Outcome, TFetchOutcome::DownloadError);
}

TEST_F(FetchTest, ReadTimeOutIsPerWaitNotPerTransfer) {
    // The whole transfer takes longer than the time-out; no single wait comes near it.
    TDownloadSettings Settings = QuickSettings();
    Settings.ReadTimeout = 2s;
    const TFetchResult Result = FetchUrl(Http.Url("/slow"), Settings);
    ASSERT_EQ(Result.Outcome, TFetchOutcome::Fetched) << Result.Detail;
    EXPECT_EQ(Result.Body, std::string(10, 'x'));
}

TEST_F(FetchTest, BodyOverTheLimitIsRefused) {
    TDownloadSettings Settings = QuickSettings();
    Settings.MaxBodySize = 1000;
    EXPECT_EQ(FetchUrl(Http.Url("/bytes/1000"), Settings).Outcome, TFetchOutcome::Fetched);
    EXPECT_EQ(FetchUrl(Http.Url("/bytes/1001"), Settings).Outcome, TFetchOutcome::DownloadError);
}

TEST_F(FetchTest, CompressedPagesArriveDecoded) {
    const std::pair<const char*, const char*> Cases[] = {
        {"/gzip.html", "<p>gzip@example.org</p>"},
        {"/deflate.html", "<p>deflate@example.org</p>"},
    };
    for (const auto& [Path, Page] : Cases) {
        const TFetchResult Result = Fetch(Http.Url(Path));
        ASSERT_EQ(Result.Outcome, TFetchOutcome::Fetched) << Path << ": " << Result.Detail;
        EXPECT_EQ(Result.Body, Page) << Path;
    }
    // Offered, so that servers that compress only on request do so.
    EXPECT_NE(Http.Requests().front().Headers.find("Accept-Encoding"),
              Http.Requests().front().Headers.end());
}

TEST_F(FetchTest, BodyLimitCountsDecodedBytes) {
    TDownloadSettings Settings = QuickSettings();
    Settings.MaxBodySize = std::size_t{4} << 20;
    const TFetchResult Whole = FetchUrl(Http.Url("/gzip-bomb.html"), Settings);
    ASSERT_EQ(Whole.Outcome, TFetchOutcome::Fetched) << Whole.Detail;
    EXPECT_EQ(Whole.Body.size(), std::size_t{4} << 20);

    Settings.MaxBodySize = std::size_t{1} << 20;
    const TFetchResult Refused = FetchUrl(Http.Url("/gzip-bomb.html"), Settings);
    EXPECT_EQ(Refused.Outcome, TFetchOutcome::DownloadError);
    EXPECT_EQ(Refused.Body, "");
    EXPECT_EQ(Refused.Detail, "the page is larger than 1 MB");
}

TEST_F(FetchTest, BrokenCompressionIsADownloadError) {
    const TFetchResult Result = Fetch(Http.Url("/broken-gzip.html"));
    EXPECT_EQ(Result.Outcome, TFetchOutcome::DownloadError);
    EXPECT_NE(Result.Detail, "");
}

TEST_F(FetchTest, MediaTypeOfTheFinalReply) {
    EXPECT_EQ(Fetch(Http.Url("/report")).ContentType, "application/pdf");
    EXPECT_EQ(Fetch(Http.Url("/chain/2")).ContentType, "text/plain");
    EXPECT_EQ(Fetch(Http.Url("/page.html")).ContentType, "text/html");
}

TEST(FetchFailures, CompressedTransferEncodingIsDecoded) {
    const std::string Body = Compressed("<p>transfer@example.org</p>");
    TRawServer Server("HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\nContent-Length: " +
                          std::to_string(Body.size()) + "\r\n\r\n" + Body,
                      false);
    const TFetchResult Result = FetchUrl(Server.Url("/t"), QuickSettings());
    ASSERT_EQ(Result.Outcome, TFetchOutcome::Fetched) << Result.Detail;
    EXPECT_EQ(Result.Body, "<p>transfer@example.org</p>");
}

TEST(FetchFailures, DetailsNameTheCause) {
    TLocalServer Http;
    Http.Routes().Get(
        "/gone", [](const httplib::Request&, httplib::Response& Reply) { Reply.status = 404; });
    Http.Routes().Get(
        "/teapot", [](const httplib::Request&, httplib::Response& Reply) { Reply.status = 500; });
    Http.Start();
    TRawServer OddReason("HTTP/1.1 503 Back Soon, Really\r\nContent-Length: 0\r\n\r\n", false);
    TRawServer NoReason("HTTP/1.1 502\r\nContent-Length: 0\r\n\r\n", false);
    const std::string Closed = "http://127.0.0.1:" + std::to_string(test::ClosedPort()) + "/x";

    EXPECT_EQ(FetchUrl(Http.Url("/gone"), QuickSettings()).Detail, "HTTP 404 Not Found");
    EXPECT_EQ(FetchUrl(Http.Url("/teapot"), QuickSettings()).Detail,
              "HTTP 500 Internal Server Error");
    EXPECT_EQ(FetchUrl(OddReason.Url("/x"), QuickSettings()).Detail, "HTTP 503 Back Soon, Really");
    EXPECT_EQ(FetchUrl(NoReason.Url("/x"), QuickSettings()).Detail, "HTTP 502");
    const std::string Refused = FetchUrl(Closed, QuickSettings()).Detail;
    EXPECT_NE(Refused.find("Failed to connect to 127.0.0.1"), std::string::npos) << Refused;

    // The address is the caller's to show: a detail never repeats it, credentials least.
    SimulateMissingTlsForTesting(true);
    for (const std::string& Url : {std::string("http://user:secret@[::1"),
                                   std::string("https://user:secret@127.0.0.1:1/")}) {
        const TFetchResult Result = FetchUrl(Url, QuickSettings());
        EXPECT_NE(Result.Detail, "") << Url;
        EXPECT_EQ(Result.Detail.find("secret"), std::string::npos) << Result.Detail;
    }
    SimulateMissingTlsForTesting(false);
}

TEST(FetchFailures, FailureInsideACallbackAbortsTheTransfer) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer ends the process on a failed allocation instead of "
                    "throwing std::bad_alloc";
#endif
    // A length no memory can hold: the body callback throws inside libcurl, which must not see
    // the exception; the fetch reports it once libcurl has returned.
    TRawServer Huge("HTTP/1.1 200 OK\r\nContent-Length: 9223372036854775000\r\n\r\nabc", false);
    TDownloadSettings Unlimited = QuickSettings();
    Unlimited.MaxBodySize = std::numeric_limits<std::size_t>::max();
    EXPECT_THROW(FetchUrl(Huge.Url("/x"), Unlimited), std::bad_alloc);
    const TDownloadResult Download = DownloadPage(Huge.Url("/x"), Unlimited);
    EXPECT_EQ(Download.Outcome, TFetchOutcome::DownloadError);
    EXPECT_EQ(Download.Detail, "std::bad_alloc");
    EXPECT_EQ(Download.FileName, "");
}

TEST(FetchFailures, NetworkFailuresAreDownloadErrors) {
    TRawServer EarlyClose("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nshort", false);
    TRawServer Garbage("this is not HTTP at all\r\n\r\n", false);
    TRawServer Nothing("", false);
    TRawServer Silent("", true);
    const std::string Cases[] = {
        EarlyClose.Url("/x"),
        Garbage.Url("/x"),
        Nothing.Url("/x"),
        Silent.Url("/x"),
        // A TLS handshake that never ends runs into the connect time-out.
        "https" + Silent.Url("/x").substr(4),
        "http://127.0.0.1:" + std::to_string(test::ClosedPort()) + "/x",
        "http://host.that.does.not.exist.invalid/",
        "http://",
        "http://[::1",
    };
    for (const std::string& Url : Cases) {
        const TFetchResult Result = FetchUrl(Url, QuickSettings());
        EXPECT_EQ(Result.Outcome, TFetchOutcome::DownloadError) << Url;
        EXPECT_EQ(Result.Body, "") << Url;
    }
}

TEST(FetchFailures, RawRepliesTheClientAccepts) {
    // A Location on a 201 reply: followed, body dropped; a bare HTTP/1.0 reply ending at close.
    TRawServer Final("HTTP/1.0 200 OK\r\n\r\nuntil close", false);
    TRawServer Created("HTTP/1.1 201 Created\r\nLocation: " + Final.Url("/f") +
                           "\r\nContent-Length: 4\r\n\r\ngone",
                       false);
    const TFetchResult Result = FetchUrl(Created.Url("/c"), QuickSettings());
    ASSERT_EQ(Result.Outcome, TFetchOutcome::Fetched) << Result.Detail;
    EXPECT_EQ(Result.Body, "until close");
}

class TlsFetchTest : public FetchTest {
protected:
    void SetUp() override {
        FetchTest::SetUp();
        Https.Routes().Get("/secure.html", [](const httplib::Request&, httplib::Response& Reply) {
            Reply.set_content("secure page", "text/html");
        });
        Https.Start();
    }
    TLocalServer Https{TLocalServer::TKind::Https};
};

TEST_F(TlsFetchTest, AcceptsAnyCertificate) {
    // The test certificate is self-signed, expired and issued for another host.
    const TFetchResult Result = Fetch(Https.Url("/secure.html"));
    ASSERT_EQ(Result.Outcome, TFetchOutcome::Fetched) << Result.Detail;
    EXPECT_EQ(Result.Body, "secure page");
}

TEST_F(TlsFetchTest, FollowsHttpToHttps) {
    TLocalServer Redirector;
    Redirector.Routes().Get("/go", [this](const httplib::Request&, httplib::Response& Reply) {
        Reply.set_redirect(Https.Url("/secure.html"), 301);
    });
    Redirector.Start();
    const TFetchResult Result = Fetch(Redirector.Url("/go"));
    ASSERT_EQ(Result.Outcome, TFetchOutcome::Fetched) << Result.Detail;
    EXPECT_EQ(Result.Body, "secure page");
}

TEST_F(TlsFetchTest, PlainHttpToTheTlsPortFails) {
    std::string Url = Https.Url("/secure.html");
    Url.replace(0, 5, "http");
    EXPECT_EQ(Fetch(Url).Outcome, TFetchOutcome::DownloadError);
}

TEST_F(TlsFetchTest, HandshakeWithAPlainServerFails) {
    std::string Url = Http.Url("/page.html");
    Url.replace(0, 4, "https");
    EXPECT_EQ(Fetch(Url).Outcome, TFetchOutcome::DownloadError);
}

TEST_F(TlsFetchTest, WithoutTlsOnlyTlsAddressesFail) {
    TLocalServer Redirector;
    Redirector.Routes().Get("/go", [this](const httplib::Request&, httplib::Response& Reply) {
        Reply.set_redirect(Https.Url("/secure.html"));
    });
    Redirector.Start();

    EXPECT_TRUE(TlsAvailable());
    SimulateMissingTlsForTesting(true);
    EXPECT_FALSE(TlsAvailable());
    EXPECT_EQ(Fetch(Https.Url("/secure.html")).Outcome, TFetchOutcome::TlsMissing);
    EXPECT_EQ(Fetch(Redirector.Url("/go")).Outcome, TFetchOutcome::TlsMissing);
    // "https://" inside an http:// address needs no TLS.
    const TFetchResult Plain = Fetch(Http.Url("/page.html?from=https://x/"));
    SimulateMissingTlsForTesting(false);
    EXPECT_EQ(Plain.Outcome, TFetchOutcome::Fetched) << Plain.Detail;
}

class DownloadPageTest : public FetchTest {};

TEST_F(DownloadPageTest, SavesUnderTheCleanedNameInAPrivateFolder) {
    const TDownloadResult Result = DownloadPage(Http.Url("/page.html"), QuickSettings());
    ASSERT_EQ(Result.Outcome, TFetchOutcome::Fetched) << Result.Detail;
    const std::filesystem::path Saved(Result.FileName);
    EXPECT_EQ(Saved.filename(), "page.html");
    EXPECT_EQ(test::ReadWhole(Result.FileName), "<p>mail@example.org</p>");

    const std::filesystem::path Folder(DownloadFolder());
    EXPECT_EQ(Saved.parent_path(), Folder);
    EXPECT_EQ(std::filesystem::status(Folder).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
    std::filesystem::remove(Saved);
}

TEST_F(DownloadPageTest, NameAlreadyTakenIsNeverReplaced) {
    const TDownloadResult First = DownloadPage(Http.Url("/page.html?a=1"), QuickSettings());
    const TDownloadResult Second = DownloadPage(Http.Url("/page.html?a=1"), QuickSettings());
    ASSERT_EQ(First.Outcome, TFetchOutcome::Fetched);
    ASSERT_EQ(Second.Outcome, TFetchOutcome::Fetched);
    EXPECT_NE(First.FileName, Second.FileName);
    EXPECT_EQ(std::filesystem::path(Second.FileName).filename(), "page.html_a_1");
    EXPECT_EQ(test::ReadWhole(First.FileName), test::ReadWhole(Second.FileName));
    std::filesystem::remove(First.FileName);
    std::filesystem::remove(Second.FileName);
}

TEST_F(DownloadPageTest, FolderAddressIsSavedAsIndexHtml) {
    const TDownloadResult Result = DownloadPage(Http.Url("/target/"), QuickSettings());
    ASSERT_EQ(Result.Outcome, TFetchOutcome::Fetched) << Result.Detail;
    EXPECT_EQ(std::filesystem::path(Result.FileName).filename(), "index.html");
    EXPECT_EQ(test::ReadWhole(Result.FileName), "folder page");
    std::filesystem::remove(Result.FileName);
}

TEST_F(DownloadPageTest, FailuresSaveNothing) {
    for (const char* Path : {"/status/404", "/chain/15", "/stall"}) {
        const TDownloadResult Result = DownloadPage(Http.Url(Path), QuickSettings());
        EXPECT_EQ(Result.Outcome, TFetchOutcome::DownloadError) << Path;
        EXPECT_EQ(Result.FileName, "") << Path;
    }
    const TDownloadResult Empty = DownloadPage("", QuickSettings());
    EXPECT_EQ(Empty.Outcome, TFetchOutcome::Fetched);
    EXPECT_EQ(Empty.FileName, "");
}

TEST_F(DownloadPageTest, PageThatCannotBeWrittenIsADownloadError) {
    // A file size limit makes the write itself fail, even for root.
    DownloadFolder();
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit Old{};
    getrlimit(RLIMIT_FSIZE, &Old);
    rlimit Small = Old;
    Small.rlim_cur = 100;
    setrlimit(RLIMIT_FSIZE, &Small);
    const TDownloadResult Result = DownloadPage(Http.Url("/bytes/5000"), QuickSettings());
    setrlimit(RLIMIT_FSIZE, &Old);
    EXPECT_EQ(Result.Outcome, TFetchOutcome::DownloadError);
    EXPECT_EQ(Result.FileName, "");
    EXPECT_FALSE(std::filesystem::exists(DownloadFolder() + "/5000"));
}

} // namespace
} // namespace harvix::sources
