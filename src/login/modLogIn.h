#pragma once

#include <QString>

// The library's calls into the Password database, all on the shared connection, every value
// bound as a parameter.

// The log-in check with the session's employee code, password and department code: "SUCCESS"
// (the log-in row copied into the session) or a message. Never raises.
QString Can_Access();
// Records the log-in of the session's employee code and department code: "SUCCESS" or a
// message. Never raises.
QString Save_LogIn();
// The name of the account the program runs under, upper-cased.
QString Get_WindowsUser();

// These raise the database's errors to the caller.
bool Employee_Exists(const QString &employeeId);
QString Employee_Name(const QString &employeeId);
// True when the password, enciphered, is the one stored for the user.
bool Check_Password(const QString &userId, const QString &password);
// Stores a password that the caller has enciphered already.
void Change_Password(const QString &userId, const QString &encipheredPassword);

// The password procedures hold a user id of 10 characters and an enciphered password of 32 (a
// typed one of 15); longer values are refused rather than cut, since a cut password would match
// a shorter one.
constexpr int kMaxUserIdLength = 10;
constexpr int kMaxPasswordLength = 15;
inline const QString kUserIdTooLong = QStringLiteral("The Employee Number may not be longer than 10 characters.");
inline const QString kPasswordTooLong = QStringLiteral("The Password may not be longer than 15 characters.");
