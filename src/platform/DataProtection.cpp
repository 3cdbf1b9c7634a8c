#include "DataProtection.h"
#include "Error.h"
#include "Settings.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <sodium.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {
constexpr char kMagic[] = "QP1:";

QString keyFilePath() { return settingsFolder() + QStringLiteral("/protect.key"); }

QByteArray readKey(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QByteArray key = f.readAll();
    return key.size() == crypto_secretbox_KEYBYTES ? key : QByteArray();
}

// Creates the key file atomically: written under a temporary name with mode 0600, then linked
// into place, so a reader never sees half a key and two creators agree on the first one.
QByteArray loadOrCreateKey()
{
    if (sodium_init() < 0)
        throw Error(err::FileIO, QStringLiteral("The protection library cannot start"));
    const QString path = keyFilePath();
    QByteArray key = readKey(path);
    if (!key.isEmpty())
        return key;

    QDir().mkpath(settingsFolder());
    key.resize(crypto_secretbox_KEYBYTES);
    randombytes_buf(key.data(), static_cast<size_t>(key.size()));
    const QByteArray tmp = QFile::encodeName(path + QStringLiteral(".%1.tmp").arg(getpid()));
    const QByteArray final = QFile::encodeName(path);
    const int fd = ::open(tmp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        throw Error(err::PermissionDenied, QStringLiteral("Cannot create the protection key %1").arg(path));
    const bool written = ::write(fd, key.constData(), static_cast<size_t>(key.size())) == key.size()
                         && ::fsync(fd) == 0;
    ::close(fd);
    const bool linked = written && (::link(tmp.constData(), final.constData()) == 0 || errno == EEXIST);
    ::unlink(tmp.constData());
    if (!linked)
        throw Error(err::PermissionDenied, QStringLiteral("Cannot create the protection key %1").arg(path));
    key = readKey(path);
    if (key.isEmpty())
        throw Error(err::PermissionDenied, QStringLiteral("Cannot read the protection key %1").arg(path));
    return key;
}
} // namespace

QString protect(const QString &plain)
{
    const QByteArray key = loadOrCreateKey();
    const QByteArray msg = plain.toUtf8();
    QByteArray out(static_cast<int>(sizeof(kMagic) - 1 + crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
                       + msg.size(),
                   '\0');
    std::memcpy(out.data(), kMagic, sizeof(kMagic) - 1);
    auto *nonce = reinterpret_cast<unsigned char *>(out.data() + sizeof(kMagic) - 1);
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char *>(msg.constData()),
                          static_cast<unsigned long long>(msg.size()), nonce,
                          reinterpret_cast<const unsigned char *>(key.constData()));
    return QString::fromLatin1(out.toBase64());
}

QString unprotect(const QString &stored)
{
    const QByteArray raw = QByteArray::fromBase64(stored.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const int header = static_cast<int>(sizeof(kMagic) - 1 + crypto_secretbox_NONCEBYTES);
    if (stored.isEmpty() || raw.size() < header + static_cast<int>(crypto_secretbox_MACBYTES)
        || !raw.startsWith(kMagic))
        return stored;
    QByteArray key;
    try {
        key = loadOrCreateKey();
    } catch (const Error &) {
        return stored;
    }
    const auto *nonce = reinterpret_cast<const unsigned char *>(raw.constData() + sizeof(kMagic) - 1);
    const auto *cipher = nonce + crypto_secretbox_NONCEBYTES;
    const auto cipherLen = static_cast<unsigned long long>(raw.size() - header);
    QByteArray plain(static_cast<int>(cipherLen - crypto_secretbox_MACBYTES), '\0');
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(plain.data()), cipher, cipherLen, nonce,
                                   reinterpret_cast<const unsigned char *>(key.constData()))
        != 0)
        return stored;
    return QString::fromUtf8(plain);
}

} // namespace platform
