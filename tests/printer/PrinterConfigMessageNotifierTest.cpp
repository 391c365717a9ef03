#include "printer/OrvoPrinterConfigMessageNotifier.h"

#include "core/OrvoMessageBox.h"

#include <QCoreApplication>
#include <QLabel>
#include <QStringList>

#include <gtest/gtest.h>

// The warning is shown from the event loop, never while the store is being
// built, and through the program's warning box.
TEST(PrinterConfigMessageNotifier, ShowsAWarningBoxLaterFromTheEventLoop)
{
    QStringList shown;
    QString icon;
    OrvoMessageBox::setAnswerProvider([&](OrvoMessageBox& box) {
        for (const QLabel* label : box.findChildren<QLabel*>())
            shown.append(label->text());
        icon = box.iconPath();
        return 1;
    });

    OrvoPrinterConfigMessageNotifier notifier;
    notifier.printerConfigWarning(QStringLiteral("The file was kept as backup.xml"));
    EXPECT_TRUE(shown.isEmpty());
    QCoreApplication::processEvents();
    OrvoMessageBox::setAnswerProvider({});

    EXPECT_TRUE(shown.contains(QStringLiteral("The file was kept as backup.xml"))) << shown.join('|').toStdString();
    EXPECT_EQ(icon, QStringLiteral(":/image/msg_warn.png"));
}
