#pragma once

#include <QString>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// Binds a TCP socket to a port of the given IPv4 address that nobody holds; returns the address it is
// bound to, its port 0 when it could not be bound.
inline sockaddr_in bindToFreePort(int fd, in_addr_t host)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(host);
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr *>(&address), length) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        address.sin_port = 0;
    return address;
}

// A port of this machine held for as long as the object lives: bound, with address reuse, but not
// listening. A connection to it is refused at once, and no other process (the suite runs in
// parallel) is handed it, neither by a bind to port 0 nor as the local end of a connection, while
// the code under test can still listen on it (Qt's servers reuse addresses). A port picked by
// listening and closing again would be free for anyone until it is used.
class ReservedPort {
public:
    ReservedPort() : m_fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        const int on = 1;
        if (m_fd >= 0 && ::setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) == 0)
            m_port = ntohs(bindToFreePort(m_fd, INADDR_ANY).sin_port);
    }
    ~ReservedPort()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    ReservedPort(const ReservedPort &) = delete;
    ReservedPort &operator=(const ReservedPort &) = delete;

    // 0 when no port could be bound.
    quint16 number() const { return m_port; }
    QString text() const { return QString::number(m_port); }

private:
    int m_fd;
    quint16 m_port = 0;
};
