/*
 * Exercises the object factory from registration to teardown: a name is tied to a library path, an
 * object is made from that name, and its properties and methods are reached by name through a
 * plain QObject pointer. The environment variable QUORVEL_TESTCLASS has to hold the path of the
 * library with the test class, or the tests that expect a live object cannot pass. Each test body
 * sets up its TestEnvironment before it registers a class.
 */
#include "TestEnvironment.h"

#include "platform/Error.h"
#include "platform/ObjectFactory.h"

#include <QTest>
#include <memory>

using namespace platform;

class TestFactory : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void createsRegisteredObjectAndReachesMembersByName()
    {
        TestEnvironment env;
        RegisterClass(QStringLiteral("Test.Greeter"), qEnvironmentVariable("QUORVEL_TESTCLASS"));
        std::unique_ptr<QObject> obj(CreateObject(QStringLiteral("Test.Greeter")));
        SetProperty(obj.get(), "Name", QStringLiteral("Ana"));
        QCOMPARE(GetProperty(obj.get(), "Name").toString(), QStringLiteral("Ana"));
        QCOMPARE(CallMethod(obj.get(), "Greet", {QStringLiteral("Hello")}).toString(), QStringLiteral("Hello, Ana"));
        // One Greet call gives 1; the property write and reads before it must not count.
        QCOMPARE(GetProperty(obj.get(), "Calls").toInt(), 1);

        // A second object comes from the library already loaded.
        std::unique_ptr<QObject> other(CreateObject(QStringLiteral("Test.Greeter")));
        // The first object stands at 1 by now, so 0 shows that the count belongs to the object,
        // not to the loaded library.
        QCOMPARE(GetProperty(other.get(), "Calls").toInt(), 0);
    }

    void membersThatDoNotExistAndErrorsOfMembers()
    {
        TestEnvironment env;
        RegisterClass(QStringLiteral("Test.Greeter"), qEnvironmentVariable("QUORVEL_TESTCLASS"));
        std::unique_ptr<QObject> obj(CreateObject(QStringLiteral("Test.Greeter")));
        try {
            GetProperty(obj.get(), "Nope");
            QFAIL("no error");
        } catch (const Error &e) {
            QCOMPARE(e.number(), err::NoSuchMember);
        }
        try {
            SetProperty(obj.get(), "Calls", 3);  // read-only
            QFAIL("no error");
        } catch (const Error &e) {
            // Writing a read-only property gives the same number as naming a member that does not
            // exist.
            QCOMPARE(e.number(), err::NoSuchMember);
        }
        try {
            CallMethod(obj.get(), "Fail");
            QFAIL("no error");
        } catch (const Error &e) {
            // An error raised inside a member reaches the caller with its own number and text.
            QCOMPARE(e.number(), 5L);
            QCOMPARE(e.description(), QStringLiteral("Invalid procedure call or argument"));
        }
    }

    void creationErrorsSayWhy_data()
    {
        QTest::addColumn<QString>("progId");
        QTest::addColumn<QString>("library");
        QTest::addColumn<QString>("says");
        QTest::newRow("not registered") << "Nobody.Here" << QString() << "not registered";
        QTest::newRow("library missing") << "Test.Missing" << "/nonexistent/libnothing.so" << "does not load";
        QTest::newRow("class not in library") << "Test.Other" << qEnvironmentVariable("QUORVEL_TESTCLASS")
                                              << "does not hold this class";
    }
    void creationErrorsSayWhy()
    {
        QFETCH(QString, progId);
        QFETCH(QString, library);
        QFETCH(QString, says);
        TestEnvironment env;
        // The row without a library skips registration, which is how it gets the "not registered"
        // message.
        if (!library.isEmpty())
            RegisterClass(progId, library);
        try {
            delete CreateObject(progId);
            QFAIL("no error");
        } catch (const Error &e) {
            QCOMPARE(e.number(), err::CantCreateObject);
            QVERIFY2(e.description().contains(progId) && e.description().contains(says), qPrintable(e.description()));
        }
    }

    void unregisteringRemovesTheEntry()
    {
        TestEnvironment env;
        // The path need not exist, since this test never creates an object.
        RegisterClass(QStringLiteral("Test.Greeter"), QStringLiteral("/x/lib.so"));
        QCOMPARE(RegisteredLibrary(QStringLiteral("Test.Greeter")), QStringLiteral("/x/lib.so"));
        UnregisterClass(QStringLiteral("Test.Greeter"));
        QCOMPARE(RegisteredLibrary(QStringLiteral("Test.Greeter")), QString());
    }
};

QTEST_GUILESS_MAIN(TestFactory)
#include "tst_factory.moc"
