/*
 * Draws the three close pictures once, at construction, and switches between them as mouse events
 * arrive. Moves and presses on the image take intCloseState from 0 to 1 to 2, and a move over a
 * widget given to ResetOnPointerOver takes it back to 0. The picture belongs to the object while
 * the state is shared by all of them, so each transition sets both together.
 */
#include "CloseImage.h"

#include <QAbstractScrollArea>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

qint16 intCloseState = 0;

namespace {
constexpr int kSide = 32;  // 480 twips

// The pictures: a white cross, on a lighter tile while hovered and a darker, sunken one while pressed.
QPixmap drawPicture(int holder)
{
    QPixmap pixmap(kSide, kSide);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres the one-pixel border on whole pixels; with antialiasing, whole
    // coordinates would smear it over two.
    const QRectF tile(3.5, 3.5, kSide - 7, kSide - 7);
    if (holder != 0) {
        p.setPen(QPen(Qt::white, 1));
        p.setBrush(holder == 2 ? QColor(0x4A, 0x86, 0xD8) : QColor(0x10, 0x34, 0x6A));
        p.drawRoundedRect(tile, 4, 4);
    }
    // The pressed cross moves one pixel right and down: its first stroke runs from 12 to 22
    // instead of 11 to 21.
    const qreal shift = holder == 1 ? 1 : 0;
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(11 + shift, 11 + shift), QPointF(kSide - 11 + shift, kSide - 11 + shift));
    p.drawLine(QPointF(kSide - 11 + shift, 11 + shift), QPointF(11 + shift, kSide - 11 + shift));
    return pixmap;
}
} // namespace

CloseImage::CloseImage(QWidget *parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("imgClose"));
    setToolTip(QStringLiteral("Close Window"));
    for (int i = 0; i < 3; ++i)
        cmdIcon[i] = drawPicture(i);
    setFixedSize(kSide, kSide);
    // Without tracking, Qt reports moves only while a button is held, and the hover picture would
    // not appear.
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    ShowPicture(0);
}

void CloseImage::ShowPicture(int holder)
{
    m_picture = holder;
    setPixmap(cmdIcon[holder]);
}

void CloseImage::ResetCloseImage()
{
    if (intCloseState == 1 || intCloseState == 2) {
        ShowPicture(0);
        intCloseState = 0;
    }
}

void CloseImage::ResetOnPointerOver(std::initializer_list<QWidget *> widgets)
{
    for (QWidget *w : widgets) {
        // A scroll area's mouse events go to its viewport, so a filter on the area alone would
        // miss them.
        if (auto *area = qobject_cast<QAbstractScrollArea *>(w)) {
            area->viewport()->setMouseTracking(true);
            area->viewport()->installEventFilter(this);
        }
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }
}

void CloseImage::mouseMoveEvent(QMouseEvent *event)
{
    // Acts on the first move only; in state 2 the pressed picture stays under further moves.
    if (intCloseState == 0) {
        ShowPicture(2);
        intCloseState = 1;
    }
    event->accept();
}

void CloseImage::mousePressEvent(QMouseEvent *event)
{
    if (intCloseState == 0 || intCloseState == 1) {
        ShowPicture(1);
        intCloseState = 2;
    }
    event->accept();
}

void CloseImage::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    // A click is a press and a release on the image; released elsewhere, the pressed picture stays.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT Click();
}

bool CloseImage::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove)
        ResetCloseImage();
    // The base filter returns false, so the watched widget still gets its move.
    return QLabel::eventFilter(watched, event);
}
