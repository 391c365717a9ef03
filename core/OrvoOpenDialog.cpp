/*
 * Asks for files to open in the platform dialog, or through the asker when one is installed, and
 * gives both the same start folder.
 */
#include "core/OrvoOpenDialog.h"

#include "core/OrvoDialogFolder.h"

#include <QFileDialog>

namespace {

// Holds the asker in a function-local static, so it exists from its first use on, whatever the
// order of static initialisation.
OrvoOpenDialog::Asker& asker()
{
    static OrvoOpenDialog::Asker a;
    return a;
}

}  // namespace

QList<QUrl> OrvoOpenDialog::ask(QWidget* parent, const QString& caption, const QString& filter)
{
    const QString folder = OrvoDialogFolder::start();
    if (asker())
        return asker()(parent, caption, folder, filter);
    return QFileDialog::getOpenFileUrls(parent, caption, QUrl::fromLocalFile(folder), filter);
}

void OrvoOpenDialog::setAsker(Asker a)
{
    asker() = std::move(a);
}
