/*
 * Builds a small modal-style form and wires OK to accept() and Cancel to reject(). No value is
 * loaded or stored here: both inputs start unset, and their contents are reached through the
 * public fields. Widgets are parented to the dialog, which deletes them with itself.
 */
#include "watchdog/TfmSettings.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

TfmSettings::TfmSettings(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("Settings"));
    cbAutorun = new QCheckBox(QStringLiteral("Run Lzx when Windows starts"), this);
    // The pattern below also accepts empty text, so OK can close the dialog with no number
    // entered.
    edGracePeriod = new QLineEdit(this);
    // Nine digits always fit the 32-bit setting.
    edGracePeriod->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), this));
    edGracePeriod->setAlignment(Qt::AlignRight);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QGridLayout(this);
    layout->addWidget(cbAutorun, 0, 0, 1, 3);
    layout->addWidget(new QLabel(QStringLiteral("Grace period"), this), 1, 0);
    layout->addWidget(edGracePeriod, 1, 1);
    layout->addWidget(new QLabel(QStringLiteral("seconds"), this), 1, 2);
    layout->addWidget(buttons, 2, 0, 1, 3);
    // The window takes the layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
