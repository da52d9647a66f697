#include "HttpFetch.h"

#include "AsciiCase.h"
#include "SourcesTestHooks.h"
#include "UrlText.h"

#include <atomic>
#include <curl/curl.h>
#include <exception>
#include <memory>
#include <mutex>
#include <string_view>

namespace harvix::sources {

namespace {

using TClock = std::chrono::steady_clock;

std::atomic<bool> TlsMissingForTesting{false};

void InitCurlOnce() {
    static std::once_flag Once;
    std::call_once(Once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct TCurlDeleter {
    void operator()(CURL* Curl) const { curl_easy_cleanup(Curl); }
    void operator()(curl_slist* List) const { curl_slist_free_all(List); }
    void operator()(CURLU* Url) const { curl_url_cleanup(Url); }
    void operator()(char* Text) const { curl_free(Text); }
};
template <typename T> using TCurlPtr = std::unique_ptr<T, TCurlDeleter>;

// The state of one request of the fetch: the reply's status, its Location and its body.
class TReply {
public:
    TReply(std::size_t MaxBody, std::chrono::milliseconds ReadTimeout)
        : FMaxBody(MaxBody), FReadTimeout(ReadTimeout) {}

    long Status = 0;
    std::string Reason;
    std::string Location;
    std::string Body;
    bool TooLarge = false;
    bool ReadTimedOut = false;
    // What a callback threw; libcurl is told to abort and the fetch rethrows it afterwards.
    std::exception_ptr Failure;

    // A 3xx other than 304, or any reply that names a Location, sends the client elsewhere.
    bool IsRedirection() const {
        return (Status >= 300 && Status <= 399 && Status != 304) || !Location.empty();
    }

    // libcurl is C: nothing may be thrown through it. Each callback keeps what was thrown and
    // answers with the value that makes libcurl abort the transfer.
    static size_t OnHeader(char* Data, size_t Size, size_t Count, void* Self) noexcept {
        auto* Reply = static_cast<TReply*>(Self);
        try {
            return Reply->Header(std::string_view(Data, Size * Count));
        } catch (...) {
            Reply->Failure = std::current_exception();
            return 0; // any count other than the line's length aborts
        }
    }
    static size_t OnBody(char* Data, size_t Size, size_t Count, void* Self) noexcept {
        auto* Reply = static_cast<TReply*>(Self);
        try {
            return Reply->Write(std::string_view(Data, Size * Count));
        } catch (...) {
            Reply->Failure = std::current_exception();
            return CURL_WRITEFUNC_ERROR;
        }
    }
    static int OnProgress(void* Self, curl_off_t, curl_off_t Received, curl_off_t,
                          curl_off_t) noexcept {
        // Reads the clock and libcurl's counters only: nothing here throws.
        return static_cast<TReply*>(Self)->Waited(Received) ? 1 : 0;
    }

    void SetHandle(CURL* Curl) { FCurl = Curl; }

private:
    size_t Header(std::string_view Line) {
        FLastData = TClock::now();
        if (base::StartsWithIgnoringAsciiCase(Line, "HTTP/")) {
            // A new reply begins (after an interim 1xx one, say): forget the previous one.
            ParseStatusLine(Line);
            Location.clear();
            Body.clear();
        } else if (base::StartsWithIgnoringAsciiCase(Line, "Location:")) {
            Location = std::string(TrimBlanks(Line.substr(9)));
        }
        return Line.size();
    }

    // "HTTP/1.1 404 Not Found": the code and the reason phrase.
    void ParseStatusLine(std::string_view Line) {
        Status = 0;
        Reason.clear();
        const std::size_t Space = Line.find(' ');
        if (Space == std::string_view::npos)
            return;
        std::size_t I = Space + 1;
        for (; I < Line.size() && Line[I] >= '0' && Line[I] <= '9' && Status < 1000; ++I)
            Status = Status * 10 + (Line[I] - '0');
        Reason = std::string(TrimBlanks(Line.substr(I)));
    }

    size_t Write(std::string_view Data) {
        FLastData = TClock::now();
        // The body of a redirection is of no use.
        if (IsRedirection())
            return Data.size();
        // Counted after decoding: a small compressed reply may not grow past the limit.
        if (Data.size() > FMaxBody - Body.size()) {
            TooLarge = true;
            return CURL_WRITEFUNC_ERROR;
        }
        if (Body.empty()) {
            curl_off_t Expected = -1;
            if (curl_easy_getinfo(FCurl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &Expected) ==
                    CURLE_OK &&
                Expected > 0 && static_cast<std::size_t>(Expected) <= FMaxBody)
                Body.reserve(static_cast<std::size_t>(Expected));
        }
        Body.append(Data);
        return Data.size();
    }

    // True when the wait for data on the open connection has lasted too long. The connect
    // phase (and the TLS handshake) has its own time-out, so the clock starts once connected.
    // Received counts the bytes as they come over the wire, before decoding: compressed data
    // that does not yet decode to anything is data all the same.
    bool Waited(curl_off_t Received) noexcept {
        const TClock::time_point Now = TClock::now();
        if (Received != FReceived) {
            FReceived = Received;
            FLastData = Now;
        }
        if (!FConnected) {
            // Set once the request is about to go out, on a new or a reused connection.
            curl_off_t Ready = 0;
            curl_easy_getinfo(FCurl, CURLINFO_PRETRANSFER_TIME_T, &Ready);
            if (Ready == 0)
                return false;
            FConnected = true;
            FLastData = Now;
            return false;
        }
        if (Now - FLastData > FReadTimeout) {
            ReadTimedOut = true;
            return true;
        }
        return false;
    }

    CURL* FCurl = nullptr;
    std::size_t FMaxBody;
    std::chrono::milliseconds FReadTimeout;
    bool FConnected = false;
    curl_off_t FReceived = 0;
    TClock::time_point FLastData = TClock::now();
};

bool IsHttps(std::string_view Url) {
    return base::StartsWithIgnoringAsciiCase(Url, "https://");
}

// The address without user name and password, which would otherwise be sent as basic
// authentication; empty when libcurl cannot parse it.
std::string WithoutCredentials(const std::string& Url) {
    TCurlPtr<CURLU> Parsed(curl_url());
    if (!Parsed || curl_url_set(Parsed.get(), CURLUPART_URL, Url.c_str(),
                                CURLU_URLENCODE | CURLU_ALLOW_SPACE) != CURLUE_OK)
        return {};
    curl_url_set(Parsed.get(), CURLUPART_USER, nullptr, 0);
    curl_url_set(Parsed.get(), CURLUPART_PASSWORD, nullptr, 0);
    char* Text = nullptr;
    if (curl_url_get(Parsed.get(), CURLUPART_URL, &Text, 0) != CURLUE_OK)
        return {};
    TCurlPtr<char> Owned(Text);
    return std::string(Text);
}

// Location resolved against the address it came from (relative or absolute).
std::string ResolveLocation(const std::string& Base, const std::string& Location) {
    TCurlPtr<CURLU> Parsed(curl_url());
    if (!Parsed ||
        curl_url_set(Parsed.get(), CURLUPART_URL, Base.c_str(), CURLU_URLENCODE) != CURLUE_OK ||
        curl_url_set(Parsed.get(), CURLUPART_URL, Location.c_str(),
                     CURLU_URLENCODE | CURLU_ALLOW_SPACE) != CURLUE_OK)
        return {};
    char* Text = nullptr;
    if (curl_url_get(Parsed.get(), CURLUPART_URL, &Text, 0) != CURLUE_OK)
        return {};
    TCurlPtr<char> Owned(Text);
    return std::string(Text);
}

TFetchResult Failure(TFetchOutcome Outcome, std::string Detail) {
    TFetchResult Result;
    Result.Outcome = Outcome;
    Result.Detail = std::move(Detail);
    return Result;
}

std::string StatusDetail(const TReply& Reply) {
    std::string Detail = "HTTP " + std::to_string(Reply.Status);
    if (!Reply.Reason.empty())
        Detail += " " + Reply.Reason;
    return Detail;
}

std::string SizeText(std::size_t Bytes) {
    constexpr std::size_t Mb = std::size_t{1} << 20;
    if (Bytes >= Mb && Bytes % Mb == 0)
        return std::to_string(Bytes / Mb) + " MB";
    return std::to_string(Bytes) + " bytes";
}

// The media type of the last reply: "Text/HTML; charset=utf-8" gives "text/html".
std::string MediaType(CURL* Curl) {
    const char* Header = nullptr;
    if (curl_easy_getinfo(Curl, CURLINFO_CONTENT_TYPE, &Header) != CURLE_OK || !Header)
        return {};
    std::string_view Type(Header);
    Type = TrimBlanks(Type.substr(0, Type.find(';')));
    std::string Lower(Type);
    for (char& C : Lower)
        C = base::AsciiLower(C);
    return Lower;
}

// The settings that every request of the fetch shares.
bool Configure(CURL* Curl, curl_slist* Headers, const TDownloadSettings& Settings) {
    bool Ok = true;
    auto Set = [&](CURLoption Option, auto Value) {
        Ok = Ok && curl_easy_setopt(Curl, Option, Value) == CURLE_OK;
    };
    Set(CURLOPT_NOSIGNAL, 1L);
    Set(CURLOPT_HTTPGET, 1L);
    Set(CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    Set(CURLOPT_PROTOCOLS_STR, "http,https");
    Set(CURLOPT_HTTPHEADER, Headers);
    Set(CURLOPT_USERAGENT, DownloadUserAgent);
    // Redirections are followed here, not by libcurl, which ignores a Location on a reply
    // outside 3xx and cannot count them as this client does.
    Set(CURLOPT_FOLLOWLOCATION, 0L);
    // An empty name switches proxies off, whatever the environment says.
    Set(CURLOPT_PROXY, "");
    Set(CURLOPT_NETRC, static_cast<long>(CURL_NETRC_IGNORED));
    // The cookie store lives in this handle only: kept across redirections, gone afterwards.
    Set(CURLOPT_COOKIEFILE, "");
    // Every content encoding libcurl was built with is offered and decoded, and so is a
    // compressed transfer encoding; the body limit counts the decoded bytes.
    Set(CURLOPT_ACCEPT_ENCODING, "");
    Set(CURLOPT_TRANSFER_ENCODING, 1L);
    Set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(Settings.ConnectTimeout.count()));
    // The server's certificate is not verified.
    Set(CURLOPT_SSL_VERIFYPEER, 0L);
    Set(CURLOPT_SSL_VERIFYHOST, 0L);
    Set(CURLOPT_NOPROGRESS, 0L);
    Set(CURLOPT_HEADERFUNCTION, &TReply::OnHeader);
    Set(CURLOPT_WRITEFUNCTION, &TReply::OnBody);
    Set(CURLOPT_XFERINFOFUNCTION, &TReply::OnProgress);
    return Ok;
}

} // namespace

void SimulateMissingTlsForTesting(bool Missing) {
    TlsMissingForTesting = Missing;
}

bool TlsAvailable() {
    if (TlsMissingForTesting)
        return false;
    const curl_version_info_data* Info = curl_version_info(CURLVERSION_NOW);
    return Info && (Info->features & CURL_VERSION_SSL) != 0;
}

TFetchResult FetchUrl(const std::string& Url, const TDownloadSettings& Settings) {
    InitCurlOnce();
    TCurlPtr<CURL> Curl(curl_easy_init());
    TCurlPtr<curl_slist> Headers(
        curl_slist_append(nullptr, (std::string("Accept: ") + DownloadAccept).c_str()));
    if (!Curl || !Headers || !Configure(Curl.get(), Headers.get(), Settings))
        return Failure(TFetchOutcome::DownloadError, "libcurl could not be set up");

    std::string Current = Url;
    for (int Redirections = 0;;) {
        const bool NeedsTls = IsHttps(Current);
        if (NeedsTls && !TlsAvailable())
            return Failure(TFetchOutcome::TlsMissing, "libcurl has no TLS support");
        const std::string Target = WithoutCredentials(Current);
        if (Target.empty())
            return Failure(TFetchOutcome::DownloadError, "malformed address");

        TReply Reply(Settings.MaxBodySize, Settings.ReadTimeout);
        Reply.SetHandle(Curl.get());
        char Error[CURL_ERROR_SIZE] = {};
        curl_easy_setopt(Curl.get(), CURLOPT_URL, Target.c_str());
        curl_easy_setopt(Curl.get(), CURLOPT_HEADERDATA, &Reply);
        curl_easy_setopt(Curl.get(), CURLOPT_WRITEDATA, &Reply);
        curl_easy_setopt(Curl.get(), CURLOPT_XFERINFODATA, &Reply);
        curl_easy_setopt(Curl.get(), CURLOPT_ERRORBUFFER, Error);
        const CURLcode Code = curl_easy_perform(Curl.get());
        curl_easy_setopt(Curl.get(), CURLOPT_ERRORBUFFER, nullptr);
        if (Reply.Failure)
            std::rethrow_exception(Reply.Failure);

        if (Code != CURLE_OK) {
            if (Code == CURLE_UNSUPPORTED_PROTOCOL && NeedsTls)
                return Failure(TFetchOutcome::TlsMissing, Error);
            if (Reply.TooLarge)
                return Failure(TFetchOutcome::DownloadError,
                               "the page is larger than " + SizeText(Settings.MaxBodySize));
            if (Reply.ReadTimedOut)
                return Failure(TFetchOutcome::DownloadError,
                               "no data from the server for " +
                                   std::to_string(Settings.ReadTimeout.count()) + " ms");
            return Failure(TFetchOutcome::DownloadError,
                           *Error ? std::string(Error) : curl_easy_strerror(Code));
        }

        if (Reply.IsRedirection()) {
            if (++Redirections > MaxRedirections)
                return Failure(TFetchOutcome::DownloadError,
                               "more than " + std::to_string(MaxRedirections) + " redirections");
            if (Reply.Location.empty())
                return Failure(TFetchOutcome::DownloadError,
                               StatusDetail(Reply) + " without a Location");
            std::string Next = ResolveLocation(Current, Reply.Location);
            if (Next.empty() ||
                !(IsHttps(Next) || base::StartsWithIgnoringAsciiCase(Next, "http://")))
                return Failure(TFetchOutcome::DownloadError,
                               "redirection to an address that is not http:// or https://");
            Current = std::move(Next);
            continue;
        }
        if (Reply.Status < 200 || Reply.Status > 299)
            return Failure(TFetchOutcome::DownloadError, StatusDetail(Reply));

        TFetchResult Result;
        Result.Outcome = TFetchOutcome::Fetched;
        Result.Body = std::move(Reply.Body);
        Result.ContentType = MediaType(Curl.get());
        return Result;
    }
}

} // namespace harvix::sources
