/*
 * Keeps one icon in the notification area and turns its mouse messages into signals. m_data holds
 * what was last sent, and its id ties later changes and the removal to the icon that setVisible
 * added.
 */
#include "TrayArea.h"

#include "platform/Ansi.h"
#include "platform/VbText.h"

#include <QRandomGenerator>

using namespace platform;

namespace {
// The tip field holds code-page text: what the code page has no character for shows as "?".
QString tipField(const QString &toolTip) { return fromAnsi(toAnsi(toolTip)).left(kNotifyTipLength); }
} // namespace

TrayArea::TrayArea(QObject *parent) : QObject(parent)
{
    connect(&m_area, &NotifyIcon::MouseMessage, this, &TrayArea::MouseMessage);
}

TrayArea::~TrayArea() { m_area.Notify(NIM_DELETE, m_data); }

// Only stores the values; nothing is sent to the area.
void TrayArea::ReadProperties(const QIcon &icon, const QString &toolTip, bool visible)
{
    m_icon = icon;
    m_toolTip = toolTip;
    m_visible = visible;
}

void TrayArea::setVisible(bool visible)
{
    // A second add would draw a new id and lose the one needed to remove the first icon.
    if (visible == m_visible)
        return;
    m_visible = visible;
    if (!visible) {
        m_area.Notify(NIM_DELETE, m_data);
        return;
    }
    m_data = NotifyIconData{};
    // The upper bound is exclusive, so ids run from 1 to 65535.
    m_data.id = QRandomGenerator::global()->bounded(1u, 65536u);
    m_data.flags = NIF_MESSAGE;
    if (!m_icon.isNull()) {
        m_data.flags |= NIF_ICON;
        m_data.icon = m_icon;
    }
    if (!m_toolTip.isEmpty()) {
        m_data.flags |= NIF_TIP;
        m_data.tip = tipField(m_toolTip);
    }
    m_area.Notify(NIM_ADD, m_data);
}

void TrayArea::setIcon(const QIcon &icon)
{
    m_icon = icon;
    // A null icon hides the entry; a later real icon is stored but does not show it again.
    if (icon.isNull()) {
        setVisible(false);
        return;
    }
    if (m_visible) {
        // The flags are replaced, not added to, so the change names the icon alone.
        m_data.flags = NIF_ICON;
        m_data.icon = icon;
        m_area.Notify(NIM_MODIFY, m_data);
    }
}

void TrayArea::setToolTip(const QString &toolTip)
{
    m_toolTip = vb::Trim(toolTip);
    // Also while the icon is not shown: the call then changes nothing in the area.
    m_data.flags = NIF_TIP;
    // Unlike setVisible, this sends an empty tip too, which clears the old one.
    m_data.tip = tipField(m_toolTip);
    m_area.Notify(NIM_MODIFY, m_data);
}

void TrayArea::MouseMessage(int message)
{
    // Buttons are 1 for left and 2 for right; a double click does not tell which button it was.
    switch (message) {
    case WM_MOUSEMOVE: Q_EMIT MouseMove(); break;
    case WM_LBUTTONDOWN: Q_EMIT MouseDown(1); break;
    case WM_LBUTTONUP: Q_EMIT MouseUp(1); break;
    case WM_LBUTTONDBLCLK: Q_EMIT DblClick(); break;
    case WM_RBUTTONDOWN: Q_EMIT MouseDown(2); break;
    case WM_RBUTTONUP: Q_EMIT MouseUp(2); break;
    case WM_RBUTTONDBLCLK: Q_EMIT DblClick(); break;
    default: break;
    }
}
