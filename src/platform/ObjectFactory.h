#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QtPlugin>

namespace platform {

// What a run-time loaded library offers the object factory: it creates the classes it holds by
// their ProgIDs. A library exports it as its Qt plugin instance.
class ClassFactory {
public:
    virtual ~ClassFactory() = default;
    // A new object (the caller owns it), or nullptr when the library has no such class.
    virtual QObject *CreateInstance(const QString &progId) = 0;
};

// Creates an object by its ProgID: the class registry names the library, which is loaded once
// and never unloaded. Throws Error 429 saying whether the ProgID is unregistered, the library did
// not load or it does not create that class. The caller owns the object.
QObject *CreateObject(const QString &progId);

// The class registry (part of the per-user settings store).
void RegisterClass(const QString &progId, const QString &libraryPath);
void UnregisterClass(const QString &progId);
QString RegisteredLibrary(const QString &progId);  // "" when not registered

// Late-bound use of an object: properties by name, invokable methods by name. A missing member
// raises Error 438; an error raised by the member passes through unchanged.
QVariant GetProperty(const QObject *object, const char *name);
void SetProperty(QObject *object, const char *name, const QVariant &value);
QVariant CallMethod(QObject *object, const char *name, const QVariantList &args = {});

} // namespace platform

#define QuorvelClassFactory_iid "org.quorvel.ClassFactory/1"
Q_DECLARE_INTERFACE(platform::ClassFactory, QuorvelClassFactory_iid)
