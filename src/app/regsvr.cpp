// quorvel-regsvr [-u] LIBRARY: registers (or with -u unregisters) a class library by calling its
// self-registration entry point, and reports the outcome.
#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <QStringList>

#include <cstdio>

namespace {
using RegistrationEntry = long (*)();

// Returns the code it is given, so that main can print and leave in one statement: 0 for success,
// 1 for a failed load, lookup or call, 2 for wrong usage.
int report(FILE *to, const QString &text, int code)
{
    std::fprintf(to, "%s\n", qPrintable(text));
    return code;
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    // The flag is taken out wherever it stands, even repeated, which must leave the library as the
    // one argument.
    const bool unregister = args.removeAll(QStringLiteral("-u")) > 0;
    if (args.size() != 1 || args.front().startsWith(QLatin1Char('-')))
        return report(stderr, QStringLiteral("usage: quorvel-regsvr [-u] LIBRARY"), 2);

    // With an absolute path, QLibrary does not search the system's library directories for a bare
    // file name.
    const QString path = QFileInfo(args.front()).absoluteFilePath();
    const char *entryName = unregister ? "DllUnregisterServer" : "DllRegisterServer";
    QLibrary library(path);
    if (!library.load())
        return report(stderr, QStringLiteral("%1 failed: %2 does not load (%3)")
                                  .arg(QString::fromLatin1(entryName), path, library.errorString()), 1);
    auto entry = reinterpret_cast<RegistrationEntry>(library.resolve(entryName));
    if (!entry)
        return report(stderr, QStringLiteral("%1 failed: %2 has no such entry point")
                                  .arg(QString::fromLatin1(entryName), path), 1);
    const long result = entry();
    // Only zero counts as success. The cast keeps the low 32 bits, so a negative code prints as
    // eight digits even where long has 64 bits: -2147467259 shows as 0x80004005.
    if (result != 0)
        return report(stderr, QStringLiteral("%1 in %2 failed (0x%3)")
                                  .arg(QString::fromLatin1(entryName), path)
                                  .arg(static_cast<unsigned int>(result), 8, 16, QLatin1Char('0')), 1);
    return report(stdout, QStringLiteral("%1 in %2 succeeded.").arg(QString::fromLatin1(entryName), path), 0);
}
