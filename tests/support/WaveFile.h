#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Writes a short silent wave file (8 kHz, 16-bit mono), for the alarm to have something to play.
inline bool writeSilentWave(const QString &path)
{
    QByteArray wave("RIFF");
    const QByteArray samples(800, '\0');
    auto le32 = [](quint32 v) { return QByteArray(reinterpret_cast<const char *>(&v), 4); };
    auto le16 = [](quint16 v) { return QByteArray(reinterpret_cast<const char *>(&v), 2); };
    wave += le32(36 + samples.size()) + "WAVEfmt " + le32(16) + le16(1) + le16(1) + le32(8000) + le32(16000) + le16(2)
            + le16(16) + "data" + le32(samples.size()) + samples;
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(wave) == wave.size();
}
