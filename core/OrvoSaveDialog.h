#pragma once

#include <QString>

#include <functional>

class QWidget;

// The platform dialog that picks the file to write. Test seam: an installed
// asker answers in place of the dialog, told the folder the dialog
// would start in; an empty answer means cancelled.
class OrvoSaveDialog
{
public:
    using Asker = std::function<QString(QWidget* parent, const QString& caption, const QString& folder,
                                             const QString& filter)>;

    static QString ask(QWidget* parent, const QString& caption, const QString& filter);
    // An empty function restores the platform dialog.
    static void setAsker(Asker asker);
};
