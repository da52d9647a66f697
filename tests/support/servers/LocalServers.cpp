#include "LocalServers.h"

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

namespace harvix::test {

namespace {

// A certificate no client should trust: self-signed, expired a day ago, for another host.
std::unique_ptr<httplib::Server> MakeTlsServer() {
    EVP_PKEY* Key = EVP_EC_gen("P-256");
    X509* Cert = X509_new();
    if (!Key || !Cert)
        throw std::runtime_error("cannot make a test key");
    X509_set_version(Cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(Cert), 1);
    // The validity window runs from thirty days ago to one day ago, so the certificate is already
    // expired.
    X509_gmtime_adj(X509_getm_notBefore(Cert), -30L * 24 * 3600);
    X509_gmtime_adj(X509_getm_notAfter(Cert), -24L * 3600);
    X509_set_pubkey(Cert, Key);
    X509_NAME* Name = X509_get_subject_name(Cert);
    X509_NAME_add_entry_by_txt(Name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("other.example"), -1, -1, 0);
    // Issuer equal to subject, signed below with its own key, makes the certificate self-signed.
    X509_set_issuer_name(Cert, Name);
    X509_sign(Cert, Key, EVP_sha256());
    auto Server = std::make_unique<httplib::SSLServer>(Cert, Key);
    X509_free(Cert);
    EVP_PKEY_free(Key);
    if (!Server->is_valid())
        throw std::runtime_error("TLS test server not valid");
    return Server;
}

sockaddr_in Loopback(int Port) {
    sockaddr_in Address{};
    Address.sin_family = AF_INET;
    // Port 0 lets the kernel choose a free port, which BoundPort then reads back.
    Address.sin_port = htons(static_cast<uint16_t>(Port));
    Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return Address;
}

int BoundPort(int Socket) {
    sockaddr_in Address{};
    socklen_t Length = sizeof(Address);
    getsockname(Socket, reinterpret_cast<sockaddr*>(&Address), &Length);
    return ntohs(Address.sin_port);
}

} // namespace

TLocalServer::TLocalServer(TKind Kind)
    : FKind(Kind),
      FServer(Kind == TKind::Https ? MakeTlsServer() : std::make_unique<httplib::Server>()) {
    // Recorded before the reply goes out, so a client that has its reply sees its request.
    FServer->set_pre_routing_handler([this](const httplib::Request& Request, httplib::Response&) {
        std::lock_guard Lock(FMutex);
        FRequests.push_back({Request.method, Request.path, Request.version, Request.headers});
        // Unhandled lets the request go on to the registered routes after it is logged.
        return httplib::Server::HandlerResponse::Unhandled;
    });
}

TLocalServer::~TLocalServer() {
    {
        std::lock_guard Lock(FMutex);
        // The flag is set under FMutex so a Stall waiter cannot check its predicate and then miss
        // the wake-up.
        FStopping = true;
    }
    // Stalled handlers are released before stop, so they can finish their replies while the server
    // shuts down.
    FReleased.notify_all();
    FServer->stop();
    if (FThread.joinable())
        FThread.join();
}

void TLocalServer::Start() {
    // Returns the chosen port, or a negative value on failure.
    FPort = FServer->bind_to_any_port("127.0.0.1");
    if (FPort <= 0)
        throw std::runtime_error("cannot bind a test server");
    FThread = std::thread([this] { FServer->listen_after_bind(); });
    // Start returns only once the listen loop runs, so a client connecting right away is not
    // refused.
    while (!FServer->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

std::string TLocalServer::Url(const std::string& Path) const {
    return std::string(FKind == TKind::Https ? "https" : "http") +
           "://127.0.0.1:" + std::to_string(FPort) + Path;
}

std::vector<TReceivedRequest> TLocalServer::Requests() const {
    std::lock_guard Lock(FMutex);
    return FRequests;
}

void TLocalServer::Stall() {
    std::unique_lock Lock(FMutex);
    // Returns as soon as the destructor sets FStopping, or after 60 seconds at most.
    FReleased.wait_for(Lock, std::chrono::seconds(60), [this] { return FStopping; });
}

TRawServer::TRawServer(std::string Reply, bool Hold) : FReply(std::move(Reply)), FHold(Hold) {
    FListen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in Address = Loopback(0);
    if (FListen < 0 || bind(FListen, reinterpret_cast<sockaddr*>(&Address), sizeof(Address)) ||
        listen(FListen, 8))
        throw std::runtime_error("cannot start the raw test server");
    FPort = BoundPort(FListen);
    FThread = std::thread([this] { Serve(); });
}

TRawServer::~TRawServer() {
    // Serve sees the flag within one 50 ms poll. The thread is joined before the socket closes, so
    // it never polls a closed descriptor.
    FStopping = true;
    FThread.join();
    close(FListen);
}

std::string TRawServer::Url(const std::string& Path) const {
    return "http://127.0.0.1:" + std::to_string(FPort) + Path;
}

void TRawServer::Serve() {
    while (!FStopping) {
        pollfd Listening{FListen, POLLIN, 0};
        // The short timeout is what lets the loop notice FStopping.
        if (poll(&Listening, 1, 50) <= 0)
            continue;
        const int Client = accept(FListen, nullptr, nullptr);
        if (Client < 0)
            continue;
        // Read the request head, then answer.
        std::string Request;
        char Buffer[4096];
        while (Request.find("\r\n\r\n") == std::string::npos) {
            pollfd Reading{Client, POLLIN, 0};
            // After 2 s of silence, or on close, the reply is sent anyway with whatever head
            // arrived.
            if (poll(&Reading, 1, 2000) <= 0)
                break;
            const ssize_t N = recv(Client, Buffer, sizeof(Buffer), 0);
            if (N <= 0)
                break;
            Request.append(Buffer, static_cast<std::size_t>(N));
        }
        send(Client, FReply.data(), FReply.size(), MSG_NOSIGNAL);
        // While holding, no further connections are accepted, because this one thread serves them
        // all.
        while (FHold && !FStopping)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        close(Client);
    }
}

int ClosedPort() {
    const int Socket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in Address = Loopback(0);
    bind(Socket, reinterpret_cast<sockaddr*>(&Address), sizeof(Address));
    const int Port = BoundPort(Socket);
    // The port was free when bound; closing the socket leaves nothing listening on it.
    close(Socket);
    return Port;
}

std::string Compressed(const std::string& Text, int WindowBits) {
    z_stream Stream{};
    // WindowBits 31 means 15 plus 16, which selects the gzip wrapper; 15 alone gives a zlib
    // stream.
    if (deflateInit2(&Stream, Z_BEST_COMPRESSION, Z_DEFLATED, WindowBits, 9, Z_DEFAULT_STRATEGY) !=
        Z_OK)
        throw std::runtime_error("deflateInit2");
    // deflateBound is the worst-case output size, so a single Z_FINISH call can finish the stream;
    // the result is then trimmed to total_out.
    std::string Out(deflateBound(&Stream, Text.size()), '\0');
    Stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Text.data()));
    Stream.avail_in = static_cast<uInt>(Text.size());
    Stream.next_out = reinterpret_cast<Bytef*>(Out.data());
    Stream.avail_out = static_cast<uInt>(Out.size());
    const int Result = deflate(&Stream, Z_FINISH);
    Out.resize(Stream.total_out);
    deflateEnd(&Stream);
    if (Result != Z_STREAM_END)
        throw std::runtime_error("deflate");
    return Out;
}

} // namespace harvix::test
