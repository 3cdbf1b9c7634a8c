#pragma once

#include <QString>

// The program as sender, socket and receiver of its log entries, and as the source of the lines it
// shows in the activity window.
namespace ProgramName {

inline const QString kQuorvel = QStringLiteral("QUORVEL");
inline const QString kSource = QStringLiteral("QUORVEL: ");

} // namespace ProgramName
