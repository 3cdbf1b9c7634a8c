#pragma once

#include <QLineEdit>

// A password box: every character shown as the same dot, never as itself.
inline void maskBox(QLineEdit *edit)
{
    edit->setEchoMode(QLineEdit::Password);
    edit->setStyleSheet(QStringLiteral("lineedit-password-character: 8226;"));
}
