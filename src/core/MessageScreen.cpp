#include "MessageScreen.h"

#include "FormUnits.h"
#include "mdiMain.h"

#include <QWidget>

using FormUnits::px;

std::optional<QSize> SpanMainWindow(QWidget *band, QWidget *box, int boxMarginTwips)
{
    const mdiMain *main = mdiMain::loaded();
    if (!main)
        return std::nullopt;
    const int W = main->width();
    const int H = main->height();
    band->resize(qMax(0, W - px(200)), band->height());
    box->resize(qMax(0, W - px(200)), box->height());
    box->resize(box->width(), qMax(0, H - px(boxMarginTwips)));
    return main->size();
}
