#include "app/OrvoFileErrorBox.h"

#include <QDir>
#include <QMessageBox>

namespace {

OrvoFileErrorBox::Presenter& presenter()
{
    static OrvoFileErrorBox::Presenter p;
    return p;
}

}  // namespace

void OrvoFileErrorBox::show(const QString& title, const QString& text, const QString& file)
{
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok);
    box.setDetailedText(QDir::toNativeSeparators(file));
    if (presenter())
        presenter()(box);
    else
        box.exec();
}

void OrvoFileErrorBox::setPresenter(Presenter p)
{
    presenter() = std::move(p);
}
