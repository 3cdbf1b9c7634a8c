#pragma once

#include <QString>

namespace platform {
class Error;
}

// The order and result files: an order message written to the request folder (in file mode the
// delivery itself, in socket mode a copy kept until the order is confirmed), and every block
// received on a socket spooled to the result folder for the result poll.
//
// A file is written whole or not at all (a temporary name that the polls do not list, flushed,
// then renamed), so no reader ever sees half a message. The writers report to the activity window
// and never throw: a failure takes the connection-error hook, is shown and logged, and the writer
// returns false so that its caller neither tags an order nor acknowledges a block that is not on disk.

// Writes content and CR LF as "<name>.hl7" in the request folder, replacing a file of that name.
// In socket mode a request folder that does not exist gives way to the program's folder.
bool WriteRequestFile(const QString &content, const QString &name);

// Removes the copy "<name>.hl7" of a confirmed order (socket mode only; in file mode the file was
// the delivery and stays).
void DeleteRequestFile(const QString &name);

// Spools content and CR LF as "<name>-<mmddyyyyHHMMSS>.hl7" in the result folder; the name is made
// a plain, visible file name that fits the file system (cut long, with a digest of the whole name).
// A result folder that does not exist is an error: nothing is written. An existing file is never
// replaced: a second block of the same name in the same second gets "-1", "-2", ... before ".hl7".
bool WriteResultFile(const QString &content, const QString &name);

// True when the path exists (a folder counts too).
bool FileExists(const QString &path);

// The classic file error of an errno code ("Path not found", "Permission denied", ...), so every
// file handler shows and logs the texts the activity window and the error log have always had.
platform::Error FileError(int errnoCode);
