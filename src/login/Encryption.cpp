#include "Encryption.h"

#include "LogInSettings.h"

#include "platform/Ansi.h"
#include "platform/Error.h"
#include "platform/Settings.h"

namespace {
[[noreturn]] void noKey()
{
    throw platform::Error(5, QStringLiteral("Invalid procedure call or argument"));
}

// The next key position, 1-based, cycling through the key.
int nextKeyPosition(int position, qsizetype keyLength)
{
    return position < keyLength ? position + 1 : 1;
}

int keyCode(const QString &key, int position)
{
    return platform::ansiCode(key.at(position - 1));
}

// Two places, right-aligned with a blank (never a leading zero).
QString hexPlace(int value)
{
    return QString::number(value, 16).toUpper().rightJustified(2, QLatin1Char(' '));
}

int hexValue(const QString &pair)
{
    QString digits = pair;
    digits.remove(QLatin1Char(' '));
    bool ok = false;
    const int v = digits.toInt(&ok, 16);
    return ok ? v : 0;
}

QString encipher(const QString &key, const QString &text)
{
    QString result = hexPlace(kCryptInitialValue);
    int previous = kCryptInitialValue;
    int position = 0;
    for (QChar c : text) {
        int value = (platform::ansiCode(c) + previous) % 255;
        position = nextKeyPosition(position, key.size());
        value ^= keyCode(key, position);
        result += hexPlace(value);
        previous = value;
    }
    return result;
}

QString decipher(const QString &key, const QString &text)
{
    QString result;
    int previous = hexValue(text.left(2));
    int position = 0;
    for (qsizetype i = 2; i < text.size(); i += 2) {
        const int pairValue = hexValue(text.mid(i, 2));
        position = nextKeyPosition(position, key.size());
        const int v = pairValue ^ keyCode(key, position);
        const int code = v <= previous ? v + 255 - previous : v - previous;
        result += platform::ansiChar(code);
        previous = pairValue;
    }
    return result;
}
} // namespace

QString Crypt_Text(const QString &mode, const QString &key, const QString &text)
{
    const bool enciphering = mode == QLatin1String("E");
    if (!enciphering && mode != QLatin1String("D"))
        return {};
    if (key.isEmpty() && text.size() > (enciphering ? 0 : 2))
        noKey();
    return enciphering ? encipher(key, text) : decipher(key, text);
}

QString CipherKey()
{
    return platform::GetSetting(kLibraryTitle, kSecuritySection, QStringLiteral("CipherKey"),
                                QStringLiteral("MAPLEGROVEDUN"));
}
