#pragma once

#include <QString>

// The library's own settings store: its title is the application name, so the remembered log-in,
// the cipher key and the access word live together in one file.
inline const QString kLibraryTitle = QStringLiteral("Quorvel Log-In");
inline const QString kSecuritySection = QStringLiteral("Security");
inline const QString kRememberedSection = QStringLiteral("Flavor");
inline const QString kRememberedEmployee = QStringLiteral("Mocha");
inline const QString kRememberedPassword = QStringLiteral("Cappuccino");
