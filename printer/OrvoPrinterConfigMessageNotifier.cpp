#include "printer/OrvoPrinterConfigMessageNotifier.h"

#include "core/OrvoMessageBox.h"

#include <QApplication>
#include <QMetaObject>

void OrvoPrinterConfigMessageNotifier::printerConfigWarning(const QString& text)
{
    // Without a widget application there is nobody to show a box to; the
    // store has already logged the text.
    QApplication* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app)
        return;
    QMetaObject::invokeMethod(
        app, [text]() { OrvoMessageBox::showWarning(nullptr, tr("Warning"), text, tr("OK")); },
        Qt::QueuedConnection);
}
