#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <functional>

class QWidget;

// The platform dialog that picks files to open. Test seam: an installed asker
// answers in place of the dialog, told the folder the dialog
// would start in.
class OrvoOpenDialog
{
public:
    using Asker = std::function<QList<QUrl>(QWidget* parent, const QString& caption, const QString& folder,
                                             const QString& filter)>;

    static QList<QUrl> ask(QWidget* parent, const QString& caption, const QString& filter);
    // An empty function restores the platform dialog.
    static void setAsker(Asker asker);
};
