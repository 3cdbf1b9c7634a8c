#include "watchdog/MemIniFile.h"
#include "watchdog/WholeFile.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <iterator>
#include <optional>

namespace {

// Windows-1252 at 0x80 to 0x9F; the five codes it leaves undefined stand for themselves.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QString decodeCp1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        text[i] = QChar(b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : char16_t(b));
    }
    return text;
}

std::optional<QByteArray> encodeCp1252(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out.append(char(u));
            continue;
        }
        const char16_t *hit = std::find(std::begin(kCp1252High), std::end(kCp1252High), u);
        if (hit == std::end(kCp1252High))
            return std::nullopt;
        out.append(char(0x80 + (hit - std::begin(kCp1252High))));
    }
    return out;
}

// An integer as the framework's reader takes it: an optional sign and decimal digits, 32 bits.
std::optional<int> toInteger(const QString &value)
{
    bool ok = false;
    const int n = value.toInt(&ok, 10);
    if (!ok || value.isEmpty() || value.front().isSpace() || value.back().isSpace())
        return std::nullopt;
    return n;
}

} // namespace

bool MemIniFile::LoadFromFile(const QString &path)
{
    m_sections.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    SetBytes(file.readAll());
    return true;
}

void MemIniFile::SetBytes(const QByteArray &bytes)
{
    QString text;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        m_encoding = Encoding::Utf8;
        text = QString::fromUtf8(bytes.mid(3));
    } else if (bytes.startsWith("\xFF\xFE")) {
        m_encoding = Encoding::Utf16LE;
        text = QStringDecoder(QStringConverter::Utf16LE)(bytes.mid(2));
    } else if (bytes.startsWith("\xFE\xFF")) {
        m_encoding = Encoding::Utf16BE;
        text = QStringDecoder(QStringConverter::Utf16BE)(bytes.mid(2));
    } else {
        m_encoding = Encoding::Ansi;
        text = decodeCp1252(bytes);
    }

    m_sections.clear();
    Section *current = nullptr;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (const QString &raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            current = &sectionFor(line.mid(1, line.size() - 2).trimmed());
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (!current || eq < 0)
            continue;
        current->keys.append({line.left(eq).trimmed(), line.mid(eq + 1).trimmed()});
    }
}

void MemIniFile::Clear()
{
    m_sections.clear();
}

QStringList MemIniFile::Sections() const
{
    QStringList names;
    for (const Section &s : m_sections)
        names.append(s.name);
    return names;
}

const MemIniFile::Section *MemIniFile::findSection(const QString &name) const
{
    for (const Section &s : m_sections)
        if (s.name.compare(name, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

// A repeated section header adds its lines to the section of that name.
MemIniFile::Section &MemIniFile::sectionFor(const QString &name)
{
    for (Section &s : m_sections)
        if (s.name.compare(name, Qt::CaseInsensitive) == 0)
            return s;
    m_sections.append({name, {}});
    return m_sections.back();
}

QString MemIniFile::ReadString(const QString &section, const QString &key, const QString &def) const
{
    if (const Section *s = findSection(section))
        for (const Key &k : s->keys)
            if (k.name.compare(key, Qt::CaseInsensitive) == 0)
                return k.value;
    return def;
}

int MemIniFile::ReadInteger(const QString &section, const QString &key, int def) const
{
    return toInteger(ReadString(section, key, QString())).value_or(def);
}

bool MemIniFile::ReadBool(const QString &section, const QString &key, bool def) const
{
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void MemIniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    Section &s = sectionFor(section);
    for (Key &k : s.keys)
        if (k.name.compare(key, Qt::CaseInsensitive) == 0) {
            k.value = value;
            return;
        }
    s.keys.append({key, value});
}

void MemIniFile::WriteInteger(const QString &section, const QString &key, int value)
{
    WriteString(section, key, QString::number(value));
}

void MemIniFile::WriteBool(const QString &section, const QString &key, bool value)
{
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

QByteArray MemIniFile::ToBytes() const
{
    QString text;
    for (const Section &s : m_sections) {
        text += QLatin1Char('[') + s.name + QStringLiteral("]\r\n");
        for (const Key &k : s.keys)
            text += k.name + QLatin1Char('=') + k.value + QStringLiteral("\r\n");
        text += QStringLiteral("\r\n");
    }
    switch (m_encoding) {
    case Encoding::Utf16LE:
        return QByteArray("\xFF\xFE") + QStringEncoder(QStringConverter::Utf16LE)(text);
    case Encoding::Utf16BE:
        return QByteArray("\xFE\xFF") + QStringEncoder(QStringConverter::Utf16BE)(text);
    default:
        break;
    }
    if (std::optional<QByteArray> ansi = encodeCp1252(text))
        return *ansi;
    // A path the code page cannot hold would come back as another path; keep it whole instead.
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

bool MemIniFile::SaveToFile(const QString &path) const
{
    return SaveWholeFile(path, ToBytes());
}
