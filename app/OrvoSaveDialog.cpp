/*
 * Asks for a file name to save under, through the installed asker if there is one, else through
 * Qt's file dialog.
 */
#include "app/OrvoSaveDialog.h"

#include <QFileDialog>

namespace {

OrvoSaveDialog::Asker& saveAsker()
{
    static OrvoSaveDialog::Asker a;
    return a;
}

}  // namespace

QString OrvoSaveDialog::ask(QWidget* parent, const QString& caption, const QString& filter)
{
    if (saveAsker())
        return saveAsker()(parent, caption, filter);
    return QFileDialog::getSaveFileName(parent, caption, QString(), filter);
}

void OrvoSaveDialog::setAsker(Asker a)
{
    // Setting an empty asker brings the dialog back.
    saveAsker() = std::move(a);
}
