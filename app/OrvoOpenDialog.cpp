/*
 * Asks for files through the asker set by setAsker, or through Qt's own dialog when none is set.
 */
#include "app/OrvoOpenDialog.h"

#include <QFileDialog>

namespace {

OrvoOpenDialog::Asker& asker()
{
    // Built on first use, whatever the order of static initialisation.
    static OrvoOpenDialog::Asker a;
    return a;
}

}  // namespace

QList<QUrl> OrvoOpenDialog::ask(QWidget* parent, const QString& caption, const QString& filter)
{
    if (asker())
        return asker()(parent, caption, filter);
    return QFileDialog::getOpenFileUrls(parent, caption, QUrl(), filter);
}

void OrvoOpenDialog::setAsker(Asker a)
{
    asker() = std::move(a);
}
