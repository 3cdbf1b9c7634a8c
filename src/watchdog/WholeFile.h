#pragma once

#include <QByteArray>
#include <QString>

// Replaces the file with the bytes in one step, or leaves it as it was: false when they could not
// all be written (a full disk among them).
bool SaveWholeFile(const QString &path, const QByteArray &bytes);
