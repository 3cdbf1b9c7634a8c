#pragma once

#include <QLabel>
#include <QPixmap>

#include <initializer_list>

// The state of the close image of whichever maintenance screen or workstation picker the pointer
// is over: 0 normal, 1 hover, 2 pressed. One value serves every such window, so a window left in
// the hover or pressed state makes another's image skip its hover picture until the pointer
// crosses a body frame or a list.
extern qint16 intCloseState;

// The close image `imgClose` of the borderless windows, with its three pictures (those of the
// hidden holders `cmdIcon(0)` normal, `cmdIcon(1)` pressed and `cmdIcon(2)` hover), tool tip
// "Close Window". It runs the state transitions on intCloseState and reports a click; what the
// click does is the window's business.
class CloseImage : public QLabel {
    Q_OBJECT

public:
    explicit CloseImage(QWidget *parent = nullptr);

    // The holder whose picture is shown: 0 normal, 1 pressed, 2 hover.
    int Picture() const { return m_picture; }

    // The pointer moved over the window's body frame or list: from the hover or pressed state
    // back to the normal picture and state 0.
    void ResetCloseImage();
    // Pointer movement over each of these widgets (a scroll area's viewport included) runs
    // ResetCloseImage.
    void ResetOnPointerOver(std::initializer_list<QWidget *> widgets);

Q_SIGNALS:
    void Click();

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ShowPicture(int holder);

    QPixmap cmdIcon[3];
    int m_picture = 0;
};
