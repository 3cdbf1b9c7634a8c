#pragma once

#include <QFont>
#include <QString>

// The forms' design units: places and sizes in twips, 15 to the pixel on a standard screen, and
// fonts by family, points and weight.
namespace FormUnits {

constexpr int px(int twips) { return twips / 15; }

inline QFont fontOf(const QString &family, qreal points, bool bold = false)
{
    QFont f(family);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

} // namespace FormUnits
