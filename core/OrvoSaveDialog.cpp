/*
 * Asks for the file to write in the platform dialog or, when one is installed, through the asker.
 */
#include "core/OrvoSaveDialog.h"

#include "core/OrvoDialogFolder.h"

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
    // Fetched before the choice, so that asker and dialog get the same folder.
    const QString folder = OrvoDialogFolder::start();
    if (saveAsker())
        return saveAsker()(parent, caption, folder, filter);
    return QFileDialog::getSaveFileName(parent, caption, folder, filter);
}

void OrvoSaveDialog::setAsker(Asker a)
{
    saveAsker() = std::move(a);
}
