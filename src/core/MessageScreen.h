#pragma once

#include <QSize>

#include <optional>

class QWidget;

// The two message screens, the activity window and the log viewer, follow the main window alike:
// the band on top and the text box under it span its width less 200 twips, and the box takes its
// height less the screen's own margin (in twips). The width first, then the height, each on its
// own. Gives the main window's size for the screen's other controls; nothing, and nothing moved,
// without a main window (nullptr: it is not loaded).
std::optional<QSize> SpanMainWindow(const QWidget *mainWindow, QWidget *band, QWidget *box, int boxMarginTwips);
