#include "ScreenParts.h"

#include "core/CurrentUser.h"

#include "platform/Connection.h"
#include "platform/Recordset.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

QLabel *NewHint(QWidget *body, const QString &text, int yTwips, int widthTwips, int heightTwips)
{
    auto *hint = new QLabel(text, body);
    hint->setObjectName(QStringLiteral("lblHint"));
    hint->setTextFormat(Qt::PlainText);
    hint->setWordWrap(true);
    hint->setAlignment(Qt::AlignCenter);
    hint->setStyleSheet(QStringLiteral("background-color: #C0FFC0; color: #008000; border-radius: 8px; padding: 2px;"));
    hint->setGeometry(MaintenanceScreen::px(60), MaintenanceScreen::px(yTwips), MaintenanceScreen::px(widthTwips),
                      MaintenanceScreen::px(heightTwips));
    return hint;
}

QLabel *NewCaption(QWidget *parent, const QString &text, int xTwips, int yTwips, int widthTwips)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(MaintenanceScreen::px(xTwips), MaintenanceScreen::px(yTwips), MaintenanceScreen::px(widthTwips),
                       MaintenanceScreen::px(315));
    return label;
}

QLineEdit *NewSearchBox(QWidget *parent, const QString &objectName)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(objectName);
    box->setMaxLength(50);
    QFont f = box->font();
    f.setBold(true);
    box->setFont(f);
    QPalette p = box->palette();
    p.setColor(QPalette::Base, p.color(QPalette::ToolTipBase));
    p.setColor(QPalette::Text, p.color(QPalette::ToolTipText));
    box->setPalette(p);
    return box;
}

QPushButton *NewButton(QWidget *parent, const QString &objectName, const QString &text)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    button->setAutoDefault(false);
    return button;
}

void NewCommandButtons(QWidget *body, std::initializer_list<CommandButton> buttons, int yTwips, int xTwips)
{
    int x = xTwips;
    for (const CommandButton &b : buttons) {
        QPushButton *button = *b.button =
            NewButton(body, QString::fromLatin1(b.objectName), QString::fromLatin1(b.caption));
        button->setGeometry(MaintenanceScreen::px(x), MaintenanceScreen::px(yTwips), MaintenanceScreen::px(1080),
                               MaintenanceScreen::px(405));
        x += 1140;
    }
}

void SelectFirstItem(QComboBox *list)
{
    if (list->count() > 0)
        list->setCurrentIndex(0);
}

void FillList(QComboBox *list, const QString &source, const QString &textField,
              const std::function<void(int n)> &redimension,
              const std::function<void(int item, const platform::Recordset &rs)> &keep)
{
    platform::Recordset rs = SQLConnection().OpenRecordset(source);
    const int count = rs.RecordCount();
    if (count > 0) {
        redimension(count);
        list->clear();
        list->addItem(QString());
        rs.MoveFirst();
        for (int k = 1; k <= count && !rs.IsEOF(); ++k) {
            keep(k, rs);
            list->addItem(rs.Text(textField));
            rs.MoveNext();
        }
    }
    SelectFirstItem(list);
    rs.Close();
}
