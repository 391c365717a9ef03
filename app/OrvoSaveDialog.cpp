#include "app/OrvoSaveDialog.h"

#include <QFileDialog>

namespace {

OrvoSaveDialog::Asker& asker()
{
    static OrvoSaveDialog::Asker a;
    return a;
}

}  // namespace

QString OrvoSaveDialog::ask(QWidget* parent, const QString& caption, const QString& filter)
{
    if (asker())
        return asker()(parent, caption, filter);
    return QFileDialog::getSaveFileName(parent, caption, QString(), filter);
}

void OrvoSaveDialog::setAsker(Asker a)
{
    asker() = std::move(a);
}
