#pragma once

// A client that floods an FTP server's control connection from a thread of its own, with
// blocking POSIX sockets, as fast as the server lets it: an optional prologue (a wrong login,
// say), then `total` bytes of one repeated piece, never reading a reply.

#include <arpa/inet.h>
#include <atomic>
#include <cstring>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <sys/time.h>
#include <thread>
#include <unistd.h>

class FtpFlood
{
public:
    ~FtpFlood() { Join(); }

    void Start(unsigned short port, const std::string& prologue, const std::string& piece, long long total)
    {
        m_thread = std::thread([this, port, prologue, piece, total] { Run(port, prologue, piece, total); });
    }
    // Bytes of the flood the server took before it ended the connection (or all of them).
    long long Sent() const { return m_sent.load(); }
    bool Done() const { return m_done.load(); }
    void Join()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    // Blocking send of the whole buffer; false when the connection ended first.
    static bool SendAll(int fd, const char* data, size_t size)
    {
        while (size > 0) {
            const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            data += n;
            size -= size_t(n);
        }
        return true;
    }

private:
    void Run(unsigned short port, const std::string& prologue, const std::string& piece, long long total)
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in to {};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // A server that stops reading without closing must not hold the thread for ever.
        timeval limit {60, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
        if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0
            && SendAll(fd, prologue.data(), prologue.size())) {
            std::string block;
            while (block.size() < 64 * 1024)
                block += piece;
            while (m_sent.load() < total) {
                const ssize_t n = ::send(fd, block.data(), block.size(), MSG_NOSIGNAL);
                if (n <= 0)
                    break;
                m_sent += n;
            }
        }
        if (fd >= 0)
            ::close(fd);
        m_done = true;
    }

    std::thread m_thread;
    std::atomic<long long> m_sent {0};
    std::atomic<bool> m_done {false};
};
