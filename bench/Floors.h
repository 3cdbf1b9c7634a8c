#pragma once

// The floors the benchmarks set their figures beside, measured in the same run on the same machine:
// the bare round trip of one statement through the project's Connection, the bare spool of one
// block (written, flushed to disk, renamed, the folder flushed, as the result and request files
// are), and a bare receiver that spools and answers every block of a burst. A figure without its
// floor cannot be compared across machines; its ratio to the floor can.

#include "ReservedPort.h"

#include "hl7/Mllp.h"
#include "platform/Connection.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace floors {

using Clock = std::chrono::steady_clock;

inline double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Mean time of one trivial statement through the connection, in seconds.
inline double roundTrip(platform::Connection &connection, int calls = 2000)
{
    const QString statement = QStringLiteral("SELECT 1");
    for (int i = 0; i < 50; ++i)
        connection.Execute(statement);
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < calls; ++i)
        connection.Execute(statement);
    return secondsSince(start) / calls;
}

// One block spooled as the engine spools its files: a temporary file written and flushed to disk,
// renamed to its name, the folder flushed. False when a step failed.
inline bool spoolBlock(const QByteArray &folder, const QByteArray &name, const QByteArray &bytes)
{
    const QByteArray temp = folder + "/.bare-" + name + ".tmp";
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    bool ok = ::write(fd, bytes.constData(), bytes.size()) == bytes.size() && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temp.constData(), (folder + '/' + name).constData()) == 0;
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return false;
    ok = ::fsync(dir) == 0 && ok;
    ::close(dir);
    return ok;
}

// Mean time of one spool into the folder, in seconds. The spooled files are removed afterwards, so
// that the folder can be the engine's own: what a new file costs depends on what the file system
// saw lately in that part of the disk.
inline double spool(const QString &folder, const QByteArray &bytes, int blocks = 200)
{
    QDir().mkpath(folder);
    const QByteArray path = QFile::encodeName(folder);
    const auto name = [](int i) { return "bare-" + QByteArray::number(i) + ".hl7"; };
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < blocks; ++i)
        spoolBlock(path, name(i), bytes);
    const double seconds = secondsSince(start) / blocks;
    for (int i = 0; i < blocks; ++i)
        ::unlink((path + '/' + name(i)).constData());
    return seconds;
}

// When each acknowledgement of a burst came, in seconds from the start of the write.
struct Burst {
    std::vector<double> acks;  // in order; fewer than the blocks sent when the answers stopped
    double last() const { return acks.empty() ? 0 : acks.back(); }
    double quantile(double q) const
    {
        if (acks.empty())
            return 0;
        std::vector<double> sorted = acks;
        std::sort(sorted.begin(), sorted.end());
        const size_t i = std::min(sorted.size() - 1, static_cast<size_t>(q * double(sorted.size() - 1) + 0.5));
        return sorted[i];
    }
};

inline void setTimeouts(int fd, int seconds)
{
    timeval tv{seconds, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

// A workstation that connects to 127.0.0.1:port, writes the burst in one write and counts the
// acknowledgements (each ends with FS) as they come, for at most 120 seconds. Blocking, for a thread
// of its own, so that its timing does not wait on the event loop of the receiver it measures.
inline Burst sendBurst(quint16 port, const QByteArray &burst, int blocks)
{
    Burst result;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return result;
    setTimeouts(fd, 120);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&to), sizeof to) != 0) {
        ::close(fd);
        return result;
    }
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    const Clock::time_point start = Clock::now();
    qsizetype sent = 0;
    while (sent < burst.size()) {
        const ssize_t n = ::send(fd, burst.constData() + sent, burst.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            break;
        sent += n;
    }
    char buffer[65536];
    while (static_cast<int>(result.acks.size()) < blocks) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        const double at = secondsSince(start);
        for (ssize_t i = 0; i < n; ++i)
            if (buffer[i] == mllp::kEndBlock)
                result.acks.push_back(at);
    }
    ::close(fd);
    return result;
}

// The bare receiver: takes one connection on 127.0.0.1, and for every complete block (up to FS
// and the CR after it) spools it into the folder and answers with the acknowledgement, until it has
// taken `blocks` blocks. It listens when constructed; run() serves in the calling thread.
class BareReceiver {
public:
    BareReceiver(const QString &folder, QByteArray ack) : m_folder(QFile::encodeName(folder)), m_ack(std::move(ack))
    {
        QDir().mkpath(folder);
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const quint16 port = ntohs(bindToFreePort(m_listener, INADDR_LOOPBACK).sin_port);
        if (port != 0 && ::listen(m_listener, 1) == 0)
            m_port = port;
    }
    ~BareReceiver() { ::close(m_listener); }
    BareReceiver(const BareReceiver &) = delete;
    BareReceiver &operator=(const BareReceiver &) = delete;

    quint16 port() const { return m_port; }

    void run(int blocks)
    {
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            return;
        setTimeouts(fd, 120);
        QByteArray waiting;
        char buffer[65536];
        int taken = 0;
        while (taken < blocks) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            waiting.append(buffer, n);
            for (qsizetype fs = waiting.indexOf(mllp::kEndBlock); fs >= 0 && fs + 1 < waiting.size(); fs = waiting.indexOf(mllp::kEndBlock)) {
                const qsizetype length = waiting[fs + 1] == mllp::kCarriageReturn ? fs + 2 : fs + 1;
                spoolBlock(m_folder, QByteArray::number(taken) + ".hl7", waiting.left(length));
                waiting.remove(0, length);
                ::send(fd, m_ack.constData(), m_ack.size(), MSG_NOSIGNAL);
                ++taken;
            }
        }
        ::close(fd);
    }

private:
    QByteArray m_folder;
    QByteArray m_ack;
    int m_listener = -1;
    quint16 m_port = 0;
};

// A burst through the bare receiver, spooling into the folder.
inline Burst bareBurst(const QString &folder, const QByteArray &burst, int blocks, const QByteArray &ack)
{
    BareReceiver receiver(folder, ack);
    std::thread serving([&] { receiver.run(blocks); });
    Burst result = sendBurst(receiver.port(), burst, blocks);
    serving.join();
    return result;
}

} // namespace floors
