#pragma once

#include <QObject>

// What the engine tells the frame above it, which switches its own commands. One object for the
// process: the activity window that emits is made anew after every unload, the frame connects once.
class EngineSignals : public QObject {
    Q_OBJECT

public:
    static EngineSignals &instance();

Q_SIGNALS:
    // A poll handles an item (Disconnect and Exit are greyed meanwhile), or its pass has ended.
    void passRunning(bool running);
    // The polls were started in file mode: the connection is made, and the frame can go to the tray.
    void pollsStartedInFileMode();
    // The activity window's hide button was pressed.
    void hideRequested();

private:
    EngineSignals() = default;
};
