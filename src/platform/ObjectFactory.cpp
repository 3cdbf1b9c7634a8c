#include "ObjectFactory.h"
#include "Error.h"
#include "Settings.h"

#include <QHash>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QPluginLoader>

#include <memory>

namespace platform {

namespace {
const QString kRegistry = QStringLiteral("Classes");
const QString kLibraryKey = QStringLiteral("Library");

QString noObject(const QString &progId, const QString &why)
{
    return QStringLiteral("ActiveX component can't create object %1: %2").arg(progId, why);
}

// Libraries stay loaded for the life of the process, so objects and their meta-objects stay valid;
// the table too is never destroyed (an object may be released at the very end).
QHash<QString, QPluginLoader *> &loaders()
{
    static auto *const table = new QHash<QString, QPluginLoader *>;
    return *table;
}

[[noreturn]] void noMember(const QObject *object, const char *name)
{
    throw Error(err::NoSuchMember, QStringLiteral("Object doesn't support this property or method: %1.%2")
                                       .arg(QString::fromLatin1(object->metaObject()->className()),
                                            QString::fromLatin1(name)));
}

void requireObject(const QObject *object)
{
    if (!object)
        throw Error(err::ObjectRequired, QStringLiteral("Object variable or With block variable not set"));
}
} // namespace

void RegisterClass(const QString &progId, const QString &libraryPath)
{
    SaveSetting(kRegistry, progId, kLibraryKey, libraryPath);
}

void UnregisterClass(const QString &progId) { DeleteSetting(kRegistry, progId); }

QString RegisteredLibrary(const QString &progId) { return GetSetting(kRegistry, progId, kLibraryKey); }

QObject *CreateObject(const QString &progId)
{
    const QString library = RegisteredLibrary(progId);
    if (library.isEmpty())
        throw Error(err::CantCreateObject, noObject(progId, QStringLiteral("the class is not registered")));

    QPluginLoader *&loader = loaders()[library];
    if (!loader) {
        auto fresh = std::make_unique<QPluginLoader>(library);
        fresh->setLoadHints(QLibrary::PreventUnloadHint);
        if (!fresh->load())
            throw Error(err::CantCreateObject,
                        noObject(progId, QStringLiteral("the library %1 does not load (%2)").arg(library, fresh->errorString())));
        loader = fresh.release();
    }
    auto *factory = qobject_cast<ClassFactory *>(loader->instance());
    if (!factory)
        throw Error(err::CantCreateObject,
                    noObject(progId, QStringLiteral("the library %1 is not a class library").arg(library)));
    QObject *object = factory->CreateInstance(progId);
    if (!object)
        throw Error(err::CantCreateObject,
                    noObject(progId, QStringLiteral("the library %1 does not hold this class").arg(library)));
    return object;
}

QVariant GetProperty(const QObject *object, const char *name)
{
    requireObject(object);
    const QMetaObject *mo = object->metaObject();
    const int index = mo->indexOfProperty(name);
    if (index < 0 || !mo->property(index).isReadable())
        noMember(object, name);
    return mo->property(index).read(object);
}

void SetProperty(QObject *object, const char *name, const QVariant &value)
{
    requireObject(object);
    const QMetaObject *mo = object->metaObject();
    const int index = mo->indexOfProperty(name);
    if (index < 0 || !mo->property(index).isWritable())
        noMember(object, name);
    QMetaProperty p = mo->property(index);
    QVariant v = value;
    if (v.metaType() != p.metaType() && !v.convert(p.metaType()))
        throw Error(err::TypeMismatch, QStringLiteral("Type mismatch: %1").arg(QString::fromLatin1(name)));
    p.write(object, v);
}

QVariant CallMethod(QObject *object, const char *name, const QVariantList &args)
{
    requireObject(object);
    const QMetaObject *mo = object->metaObject();
    for (int i = mo->methodCount() - 1; i >= 0; --i) {
        const QMetaMethod m = mo->method(i);
        if (m.name() != name || m.parameterCount() != args.size())
            continue;
        if (m.methodType() != QMetaMethod::Method && m.methodType() != QMetaMethod::Slot)
            continue;

        // Arguments converted to the parameter types, the result in a value of the return type.
        QVariantList converted;
        converted.reserve(args.size());
        for (int a = 0; a < args.size(); ++a) {
            QVariant v = args[a];
            const QMetaType t = m.parameterMetaType(a);
            if (t.id() != QMetaType::QVariant && v.metaType() != t && !v.convert(t))
                throw Error(err::TypeMismatch, QStringLiteral("Type mismatch: %1").arg(QString::fromLatin1(name)));
            converted.append(v);
        }
        const QMetaType rt = m.returnMetaType();
        const bool hasResult = rt.isValid() && rt.id() != QMetaType::Void;
        QVariant result = hasResult ? QVariant(rt) : QVariant();
        std::vector<void *> argv(static_cast<size_t>(args.size()) + 1);
        argv[0] = hasResult ? (rt.id() == QMetaType::QVariant ? static_cast<void *>(&result) : result.data()) : nullptr;
        for (int a = 0; a < converted.size(); ++a) {
            const QMetaType t = m.parameterMetaType(a);
            argv[static_cast<size_t>(a) + 1] =
                t.id() == QMetaType::QVariant ? static_cast<void *>(&converted[a]) : converted[a].data();
        }
        object->qt_metacall(QMetaObject::InvokeMetaMethod, i, argv.data());
        return result;
    }
    noMember(object, name);
}

} // namespace platform
