// A class library as the object factory loads it: one creatable class with a property and methods.
#include "platform/Error.h"
#include "platform/ObjectFactory.h"

#include <QObject>

class TestGreeter : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Name READ name WRITE setName)
    Q_PROPERTY(int Calls READ calls)
public:
    QString name() const { return m_name; }
    void setName(const QString &n) { m_name = n; }
    int calls() const { return m_calls; }
    // The count goes up before the text is built: after setName("Ann"), Greet("Hi") returns "Hi,
    // Ann" and calls() goes from 0 to 1.
    Q_INVOKABLE QString Greet(const QString &greeting) { ++m_calls; return greeting + QStringLiteral(", ") + m_name; }
    Q_INVOKABLE void Fail() { throw platform::Error(5, QStringLiteral("Invalid procedure call or argument")); }

private:
    QString m_name;
    int m_calls = 0;
};

class TestClassLibrary : public QObject, public platform::ClassFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QuorvelClassFactory_iid)
    Q_INTERFACES(platform::ClassFactory)
public:
    QObject *CreateInstance(const QString &progId) override
    {
        // The match is exact and case-sensitive, so "test.greeter" gives null. The new object has
        // no parent, so nothing in this library deletes it; ownership leaves with the returned
        // pointer.
        return progId == QLatin1String("Test.Greeter") ? new TestGreeter : nullptr;
    }
};

#include "TestClassLibrary.moc"
