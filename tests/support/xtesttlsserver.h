#ifndef XTESTTLSSERVER_H
#define XTESTTLSSERVER_H
//------------------------------------------------------------------------------
//  A free loopback port, and "openssl s_server" for one TLS connection: it
//  sends a fixed reply once a client has shaken hands (none when the reply
//  is empty: it never answers) and prints what it received.
//------------------------------------------------------------------------------
#include "support/xtestprocess.h"
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <string>

namespace xtest {

// A port on which nothing listens.
inline int FreePort()
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
    socklen_t len = sizeof(addr);
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    close(fd);
    return ntohs(addr.sin_port);
}

class TlsServer {
public:
    TlsServer(const std::string& cert, const std::string& key, const std::string& reply)
        : port(FreePort()), server({"openssl", "s_server", "-accept", "127.0.0.1:" + std::to_string(this->port),
                                    "-cert", cert, "-key", key, "-naccept", "1"})
    {
        if (!this->server.Started()) return;
        // It is ready when it says so.
        std::string seen;
        char c;
        while (seen.find("ACCEPT\n") == std::string::npos) {
            pollfd p = {this->server.Out(), POLLIN, 0};
            if (poll(&p, 1, 10000) <= 0 || read(this->server.Out(), &c, 1) != 1) return;
            seen += c;
        }
        // Sent as soon as a client has shaken hands; the server keeps the
        // connection open until the client closes it.
        this->ready = reply.empty() || write(this->server.In(), reply.data(), reply.size()) == ssize_t(reply.size());
    }
    bool Ready() const { return this->ready; }
    int Port() const { return this->port; }
    std::string Address() const { return "https://127.0.0.1:" + std::to_string(this->port); }
    // What the server printed since it was ready: the request among it.
    std::string Received()
    {
        std::string out;
        char buf[4096];
        for (;;) {
            pollfd p = {this->server.Out(), POLLIN, 0};
            if (poll(&p, 1, 300) <= 0) break;
            const ssize_t n = read(this->server.Out(), buf, sizeof(buf));
            if (n <= 0) break;
            out.append(buf, size_t(n));
        }
        return out;
    }

private:
    int port = 0;
    ChildProcess server;
    bool ready = false;
};

}  // namespace xtest

#endif
