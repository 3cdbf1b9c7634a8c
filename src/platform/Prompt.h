#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace platform {

// Message boxes with the classic button and icon codes, so the callers keep their texts, captions
// and answers exactly. Every box of the system goes through MsgBox; tests install a handler.
enum MsgBoxStyle : int {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    vbDefaultButton1 = 0,
    vbDefaultButton2 = 256,
    vbDefaultButton3 = 512,
};

enum MsgBoxResult : int { vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7 };

struct PromptRequest {
    QString prompt;
    int buttons = vbOKOnly;
    QString title;
};

// Shows the box modally and returns the button pressed (a MsgBoxResult).
int MsgBox(const QString &prompt, int buttons = vbOKOnly, const QString &title = {}, QWidget *parent = nullptr);

using PromptHandler = std::function<int(const PromptRequest &)>;
// Replaces the real box (tests answer it). An empty handler brings the real box back.
void setPromptHandler(PromptHandler handler);

} // namespace platform
