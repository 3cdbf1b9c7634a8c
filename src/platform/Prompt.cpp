#include "Prompt.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace platform {

namespace {
PromptHandler &handler()
{
    static PromptHandler h;
    return h;
}

struct ButtonDef {
    QMessageBox::StandardButton button;
    int result;
};

QList<ButtonDef> buttonsOf(int style)
{
    switch (style & 0x7) {
    case vbOKCancel: return {{QMessageBox::Ok, vbOK}, {QMessageBox::Cancel, vbCancel}};
    case vbAbortRetryIgnore:
        return {{QMessageBox::Abort, vbAbort}, {QMessageBox::Retry, vbRetry}, {QMessageBox::Ignore, vbIgnore}};
    case vbYesNoCancel: return {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}, {QMessageBox::Cancel, vbCancel}};
    case vbYesNo: return {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}};
    case vbRetryCancel: return {{QMessageBox::Retry, vbRetry}, {QMessageBox::Cancel, vbCancel}};
    default: return {{QMessageBox::Ok, vbOK}};
    }
}

QMessageBox::Icon iconOf(int style)
{
    switch (style & 0x70) {
    case vbCritical: return QMessageBox::Critical;
    case vbQuestion: return QMessageBox::Question;
    case vbExclamation: return QMessageBox::Warning;
    case vbInformation: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}
} // namespace

void setPromptHandler(PromptHandler h) { handler() = std::move(h); }

int MsgBox(const QString &prompt, int buttons, const QString &title, QWidget *parent)
{
    if (handler())
        return handler()(PromptRequest{prompt, buttons, title});

    const QList<ButtonDef> defs = buttonsOf(buttons);
    QMessageBox box(parent ? parent : QApplication::activeWindow());
    box.setIcon(iconOf(buttons));
    box.setWindowTitle(title.isEmpty() ? QCoreApplication::applicationName() : title);
    box.setTextFormat(Qt::PlainText);
    box.setText(prompt);
    for (const ButtonDef &d : defs)
        box.addButton(d.button);
    const int defIndex = (buttons & 0x300) >> 8;
    if (defIndex < defs.size())
        box.setDefaultButton(defs[defIndex].button);
    const int pressed = box.exec();
    for (const ButtonDef &d : defs)
        if (d.button == pressed)
            return d.result;
    // Closing the box counts as its cancel button, or its only button.
    for (const ButtonDef &d : defs)
        if (d.result == vbCancel || d.result == vbNo)
            return d.result;
    return defs.front().result;
}

} // namespace platform
