#pragma once

#include <QString>

// Where the Open and Save dialogs start: the folder of the last file opened
// ("WorkingDir") while it still exists, else the user's documents folder.
class OrvoDialogFolder
{
public:
    static QString start();
};
