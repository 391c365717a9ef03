/*
 * Builds a warning box on the stack and either runs it modally or passes it to an installed
 * presenter. One presenter slot serves the whole process, so it stays set for later callers until
 * an empty function replaces it.
 */
#include "app/OrvoFileErrorBox.h"

#include <QDir>
#include <QMessageBox>

namespace {

// The colours of the program's own message boxes.
const QString kDarkTheme = QStringLiteral(
    "QMessageBox{background-color:#272931;}"
    "QLabel{color:#ffffff;background:transparent;}"
    "QTextEdit{background-color:#33353d;color:#ffffff;border:1px solid #3A3D47;}"
    "QPushButton{background-color:#00A3E0;border:0px;color:#ffffff;min-width:70px;min-height:25px;}"
    "QPushButton:hover{background-color:#00B3F8;}");

OrvoFileErrorBox::Presenter& presenter()
{
    static OrvoFileErrorBox::Presenter p;
    return p;
}

}  // namespace

void OrvoFileErrorBox::show(QWidget* parent, const QString& title, const QString& text, const QString& file)
{
    // The box belongs over the top-level window, not over the nested widget that asked for it; a
    // null parent gives a box without one.
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, parent ? parent->window() : nullptr);
    box.setObjectName(QStringLiteral("OrvoFileErrorBox"));
    box.setStyleSheet(kDarkTheme);
    box.setDetailedText(QDir::toNativeSeparators(file));
    // The box is destroyed when show returns, so a presenter must not keep the reference.
    if (presenter())
        presenter()(box);
    else
        box.exec();
}

void OrvoFileErrorBox::setPresenter(Presenter p)
{
    presenter() = std::move(p);
}
