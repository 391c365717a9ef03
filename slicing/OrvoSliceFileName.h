#pragma once

#include <QString>

// Names of slice files the job panel proposes and writes.
class OrvoSliceFileName
{
public:
    // A name of the scene, "-", the device type and ".oslr", without a folder.
    // Folder separators and control characters of the scene name become "_",
    // so the name can never point outside the folder it is saved in.
    static QString defaultName(const QString& sceneName, const QString& deviceType);
    // Ends the name with ".oslr": kept, re-cased, or appended.
    static QString withSliceSuffix(const QString& name);
    // The folder remembered by the last save ("FILESAVEPATH/filePath", ending
    // with "/"), or fallback when none is stored.
    static QString rememberedFolder(const QString& fallback);
    static void rememberFolderOf(const QString& path);
    // Where the save dialog opens: the remembered folder while it exists,
    // else the user's documents folder. Ends with "/".
    static QString saveDialogFolder();

    static const QString Suffix;  // ".oslr"
};

// The shared suffix rule: mode "checkSliceSuffix" fixes the suffix of name;
// any other mode is replaced by the remembered folder when one is stored.
void checkSliceSuffix(QString& mode, QString& name);
