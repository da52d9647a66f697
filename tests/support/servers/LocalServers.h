// Real servers on 127.0.0.1 for the download tests: cpp-httplib over HTTP or HTTPS (with a
// self-signed, expired certificate for another host), and a raw socket server that answers
// with fixed bytes, for replies no well-behaved server sends.
#pragma once

#include <atomic>
#include <condition_variable>
#include <httplib.h>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace harvix::test {

struct TReceivedRequest {
    std::string Method;
    std::string Path;
    std::string Version;
    httplib::Headers Headers;
};

class TLocalServer {
public:
    enum class TKind { Http, Https };
    explicit TLocalServer(TKind Kind = TKind::Http);
    ~TLocalServer();
    TLocalServer(const TLocalServer&) = delete;
    TLocalServer& operator=(const TLocalServer&) = delete;

    // Register handlers here before Start.
    httplib::Server& Routes() { return *FServer; }
    void Start();

    std::string Url(const std::string& Path) const;
    int Port() const { return FPort; }

    // Every request the server has received, in order.
    std::vector<TReceivedRequest> Requests() const;

    // A handler that waits here holds its reply back until the server goes away.
    void Stall();

private:
    TKind FKind;
    std::unique_ptr<httplib::Server> FServer;
    std::thread FThread;
    int FPort = 0;
    mutable std::mutex FMutex;
    std::vector<TReceivedRequest> FRequests;
    std::condition_variable FReleased;
    bool FStopping = false;
};

// Accepts connections and answers each with the same bytes, then closes it. With Hold set it
// keeps the connection open after the bytes until the server goes away.
class TRawServer {
public:
    TRawServer(std::string Reply, bool Hold);
    ~TRawServer();
    std::string Url(const std::string& Path) const;

private:
    void Serve();
    std::string FReply;
    bool FHold;
    int FListen = -1;
    int FPort = 0;
    std::atomic<bool> FStopping{false};
    std::thread FThread;
};

// A port on 127.0.0.1 on which nothing listens.
int ClosedPort();

// Text as a server compresses it: gzip (WindowBits 31) or a zlib stream, which HTTP calls
// deflate (15). Sent with the matching Content-Encoding.
std::string Compressed(const std::string& Text, int WindowBits = 31);

} // namespace harvix::test
