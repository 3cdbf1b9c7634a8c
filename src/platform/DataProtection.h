#pragma once

#include <QString>

namespace platform {

// Per-user protection of stored secrets: Base64 of a nonce and the secret sealed under a random
// key that only this user can read (a 0600 file beside the settings store).
QString protect(const QString &plain);
// The plain text of a protected value; a value that does not unprotect is returned as it stands
// (values stored in the clear by earlier installations keep working).
QString unprotect(const QString &stored);

} // namespace platform
