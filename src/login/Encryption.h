#pragma once

#include <QString>

// The password cipher under which the Password database keeps and compares operator passwords.
// The form must match what the database already holds: same key, same initial value, same
// code page (Windows-1252, a character outside it counts as "?").

// The chain's first value, written at the head of every enciphered text.
constexpr int kCryptInitialValue = 0xA7;

// Mode "E" enciphers, "D" deciphers, any other mode gives "". Raises Error 5 when the key is
// empty and there is something to encipher or decipher.
QString Crypt_Text(const QString &mode, const QString &key, const QString &text);

// The cipher key of the library's settings (default MAPLEGROVEDUN).
QString CipherKey();
