#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The watchdog's settings file in memory. Our own reader and writer, because the file is shared
// with the engine's control panel and must keep its layout, quotes and key spelling exactly:
// lines are trimmed, ";" starts a comment, a key line splits at its first "=", section and key
// names compare without regard to case, and the file is ANSI (Windows-1252) unless it starts with
// a byte-order mark.
class MemIniFile {
public:
    enum class Encoding { Ansi, Utf8, Utf16LE, Utf16BE };

    // False when the file does not exist or cannot be read; the content is empty then.
    bool LoadFromFile(const QString &path);
    void SetBytes(const QByteArray &bytes);
    void Clear();  // drops the content, keeps the encoding

    QStringList Sections() const;  // in file order
    QString ReadString(const QString &section, const QString &key, const QString &def) const;
    int ReadInteger(const QString &section, const QString &key, int def) const;
    bool ReadBool(const QString &section, const QString &key, bool def) const;

    void WriteString(const QString &section, const QString &key, const QString &value);
    void WriteInteger(const QString &section, const QString &key, int value);
    void WriteBool(const QString &section, const QString &key, bool value);

    // Each section as its header, one "key=value" line per key and an empty line, CR LF ended.
    // A UTF-16 file stays UTF-16 with its mark; any other is written ANSI without a mark, or as
    // UTF-8 with a mark when it holds a character that the ANSI code page cannot hold.
    QByteArray ToBytes() const;
    // Written whole or not at all: a temporary file beside it, then renamed over it.
    bool SaveToFile(const QString &path) const;

    Encoding encoding() const { return m_encoding; }

private:
    struct Key {
        QString name;
        QString value;
    };
    struct Section {
        QString name;
        QList<Key> keys;
    };
    const Section *findSection(const QString &name) const;
    Section &sectionFor(const QString &name);

    QList<Section> m_sections;
    Encoding m_encoding = Encoding::Ansi;
};
