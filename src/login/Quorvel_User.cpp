// The library's entry points: the class factory the object factory loads, and self-registration
// of the ProgID with this library's own path.
#include "clsCurrentUser.h"

#include "platform/Error.h"
#include "platform/ObjectFactory.h"

#include <QFileInfo>
#include <QObject>

#include <dlfcn.h>

namespace {
const QString kProgId = QStringLiteral("Quorvel_User.clsCurrentUser");

constexpr long S_OK = 0;
constexpr long SELFREG_E_CLASS = static_cast<long>(static_cast<int>(0x80040201u));

QString ownPath()
{
    Dl_info info{};
    if (!::dladdr(reinterpret_cast<const void *>(&ownPath), &info) || !info.dli_fname)
        return {};
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).canonicalFilePath();
}

template <typename Step>
long registration(const char *what, Step step)
{
    try {
        step();
        return S_OK;
    } catch (const platform::Error &e) {
        qWarning("%s: %s", what, qPrintable(e.description()));
        return SELFREG_E_CLASS;
    }
}
} // namespace

class QuorvelUserLibrary : public QObject, public platform::ClassFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QuorvelClassFactory_iid)
    Q_INTERFACES(platform::ClassFactory)
public:
    QObject *CreateInstance(const QString &progId) override
    {
        return progId == kProgId ? new clsCurrentUser : nullptr;
    }
};

extern "C" Q_DECL_EXPORT long DllRegisterServer()
{
    return registration("DllRegisterServer", [] {
        const QString path = ownPath();
        if (path.isEmpty())
            throw platform::Error(platform::err::FileNotFound, QStringLiteral("The library cannot find its own file"));
        platform::RegisterClass(kProgId, path);
    });
}

extern "C" Q_DECL_EXPORT long DllUnregisterServer()
{
    return registration("DllUnregisterServer", [] { platform::UnregisterClass(kProgId); });
}

#include "Quorvel_User.moc"
