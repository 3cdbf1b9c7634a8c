#pragma once

#include "platform/NotifyIcon.h"

#include <QIcon>
#include <QObject>
#include <QString>

// The notification-area icon control: one icon in the desktop's notification area, shown while
// Visible is set, whose mouse messages become the control's events. It has no surface of its own.
// The main window holds one, traMain.
class TrayArea : public QObject {
    Q_OBJECT
    Q_PROPERTY(QIcon Icon READ Icon WRITE setIcon)
    Q_PROPERTY(QString ToolTip READ ToolTip WRITE setToolTip)
    Q_PROPERTY(bool Visible READ Visible WRITE setVisible)

public:
    // A new control: no picture, no tip, not visible.
    explicit TrayArea(QObject *parent = nullptr);
    // Removes the icon.
    ~TrayArea() override;

    // Takes over the values stored with the window as they are, without touching the area (a
    // control stored as visible adds no icon here).
    void ReadProperties(const QIcon &icon, const QString &toolTip, bool visible);

    QIcon Icon() const { return m_icon; }
    // No picture at all hides the icon (Visible becomes False); a shown icon takes the new picture.
    void setIcon(const QIcon &icon);

    QString ToolTip() const { return m_toolTip; }
    // Kept without leading and trailing blanks; the area shows the first 64 characters.
    void setToolTip(const QString &toolTip);

    bool Visible() const { return m_visible; }
    // True adds the icon (with a new id), False deletes it; the same value again does nothing.
    void setVisible(bool visible);

    // The area's side, for the holder and tests.
    platform::NotifyIcon &Area() { return m_area; }

Q_SIGNALS:
    void MouseMove();
    void MouseDown(qint16 Button);  // 1 left, 2 right
    void MouseUp(qint16 Button);
    void DblClick();

private:
    void MouseMessage(int message);

    platform::NotifyIcon m_area;
    platform::NotifyIconData m_data;  // kept between calls: modify and delete use the id of the last add
    QIcon m_icon;
    QString m_toolTip;
    bool m_visible = false;
};
