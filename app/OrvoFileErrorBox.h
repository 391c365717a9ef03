#pragma once

#include <QString>

#include <functional>

class QMessageBox;
class QWidget;

// The warning box for a file that could not be opened, in the program's dark
// theme over its window; the file is named in the box's detail. Test seam: an
// installed presenter gets the built box in place of running it modally.
class OrvoFileErrorBox
{
public:
    using Presenter = std::function<void(QMessageBox& box)>;

    static void show(QWidget* parent, const QString& title, const QString& text, const QString& file);
    // An empty function restores the modal box.
    static void setPresenter(Presenter presenter);
};
