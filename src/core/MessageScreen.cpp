/*
 * Sizes a screen's band and box from the main window, never below zero.
 */
#include "MessageScreen.h"

#include "FormUnits.h"

#include <QWidget>

using FormUnits::px;

std::optional<QSize> SpanMainWindow(const QWidget *main, QWidget *band, QWidget *box, int boxMarginTwips)
{
    if (!main)
        return std::nullopt;
    const int W = main->width();
    const int H = main->height();
    // 200 twips are 13 whole pixels, so a main window 800 wide gives 787.
    band->resize(qMax(0, W - px(200)), band->height());
    box->resize(qMax(0, W - px(200)), box->height());
    box->resize(box->width(), qMax(0, H - px(boxMarginTwips)));
    return main->size();
}
