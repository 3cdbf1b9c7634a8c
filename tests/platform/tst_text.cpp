/*
 * Checks the small text and time helpers: conversion to and from the ANSI code page, the classic
 * string functions with positions counted from 1, the general date form, the timer intervals and
 * the reading of the time zone. The intervals and the TZ variable are state of the whole process,
 * so the tests that change them put them back at their end.
 */
#include "platform/Ansi.h"
#include "platform/Clock.h"
#include "platform/Intervals.h"
#include "platform/VbText.h"

#include <QTest>

#include <ctime>

class TestText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void ansiCodePage()
    {
        using namespace platform;
        QCOMPARE(ansiCode(QChar(u'A')), 65);
        QCOMPARE(ansiCode(QChar(u'\u00e9')), 0xE9);
        QCOMPARE(ansiCode(QChar(u'\u20ac')), 0x80);   // euro sign
        QCOMPARE(ansiCode(QChar(u'\u2019')), 0x92);   // right single quote
        QCOMPARE(ansiCode(QChar(u'\u0141')), 63);     // not in the page: "?"
        QCOMPARE(ansiChar(0x9C), QChar(u'\u0153'));
        const QString all = [] {
            QString s;
            for (int c = 0; c < 256; ++c)
                s += ansiChar(c);
            return s;
        }();
        // This holds only if each of the 256 codes, those without an assigned character included,
        // maps to a character that leads back to the same code.
        QCOMPARE(fromAnsi(toAnsi(all)), all);
        QCOMPARE(toAnsi(QStringLiteral("a\u0141b")), QByteArray("a?b"));
    }

    void classicStringFunctions()
    {
        // The tab ends the trimming: the blank after it goes, the one before it stays.
        QCOMPARE(vb::Trim(QStringLiteral("  a b \t ")), QStringLiteral("a b \t"));  // blanks only
        QCOMPARE(vb::Mid(QStringLiteral("abcdef"), 2, 3), QStringLiteral("bcd"));
        QCOMPARE(vb::Mid(QStringLiteral("abc"), 5), QString());
        QCOMPARE(vb::Left(QStringLiteral("abc"), 10), QStringLiteral("abc"));
        QCOMPARE(vb::Right(QStringLiteral("abc"), 2), QStringLiteral("bc"));
        QCOMPARE(vb::InStr(QStringLiteral("a^b^c"), QStringLiteral("^")), 2);
        // The start only says where the search begins; the result still counts from the beginning
        // of the text, hence 4 and not 2.
        QCOMPARE(vb::InStr(3, QStringLiteral("a^b^c"), QStringLiteral("^")), 4);
        QCOMPARE(vb::InStr(QStringLiteral("abc"), QStringLiteral("x")), 0);
        QCOMPARE(vb::Val(QStringLiteral(" 12abc")), 12.0);
        // Blanks between digits are skipped, so the three digits read as one number.
        QCOMPARE(vb::Val(QStringLiteral("1 2 3")), 123.0);
        QCOMPARE(vb::Val(QStringLiteral("-1.5e2x")), -150.0);
        QCOMPARE(vb::Val(QStringLiteral("abc")), 0.0);
        QCOMPARE(vb::Val(QStringLiteral("&H1F")), 31.0);
        QCOMPARE(vb::Val(QStringLiteral("")), 0.0);
    }

    void generalDateForm()
    {
        using platform::GeneralDateText;
        QCOMPARE(GeneralDateText(QDateTime(QDate(2026, 1, 5), QTime(7, 4, 9))), QStringLiteral("1/5/2026 7:04:09 AM"));
        QCOMPARE(GeneralDateText(QDateTime(QDate(2026, 12, 25), QTime(12, 0, 0))), QStringLiteral("12/25/2026 12:00:00 PM"));
        QCOMPARE(GeneralDateText(QDateTime(QDate(2026, 12, 25), QTime(23, 59, 1))), QStringLiteral("12/25/2026 11:59:01 PM"));
        // At exactly midnight the time is left out; one second later it appears, as 12:00:01 AM.
        QCOMPARE(GeneralDateText(QDateTime(QDate(2026, 12, 25), QTime(0, 0, 0))), QStringLiteral("12/25/2026"));
        QCOMPARE(GeneralDateText(QDateTime(QDate(2026, 12, 25), QTime(0, 0, 1))), QStringLiteral("12/25/2026 12:00:01 AM"));
    }

    void intervalsAreOverriddenPerTimer()
    {
        QCOMPARE(platform::Interval(QStringLiteral("tmrGetRequests"), 4000), 4000);
        platform::setInterval(QStringLiteral("tmrGetRequests"), 40);
        QCOMPARE(platform::Interval(QStringLiteral("tmrGetRequests"), 4000), 40);
        QCOMPARE(platform::Interval(QStringLiteral("tmrLoad"), 1000), 1000);
        // Overrides last until they are cleared, so one left behind would also apply to later
        // callers of Interval.
        platform::clearIntervals();
        QCOMPARE(platform::Interval(QStringLiteral("tmrGetRequests"), 4000), 4000);
    }

    void timeZoneIsReadOnce()
    {
        // A zone the environment names stays.
        qputenv("TZ", "Asia/Manila");
        platform::ReadTimeZoneOnce();
        QCOMPARE(qgetenv("TZ"), QByteArray("Asia/Manila"));
        // Unnamed, it is the machine's own file, and local times keep their offset.
        qunsetenv("TZ");
        // Makes the C library forget the zone set above, so the offset taken next is the machine's
        // own.
        tzset();
        const QDateTime noon(QDate(2026, 7, 1), QTime(12, 0));
        const int offset = noon.offsetFromUtc();
        platform::ReadTimeZoneOnce();
        QCOMPARE(qgetenv("TZ"), QByteArray(":/etc/localtime"));
        // A newly built date is used, so its offset is worked out after the variable has changed.
        QCOMPARE(QDateTime(QDate(2026, 7, 1), QTime(12, 0)).offsetFromUtc(), offset);
        qunsetenv("TZ");
        tzset();
    }
};

QTEST_GUILESS_MAIN(TestText)
#include "tst_text.moc"
