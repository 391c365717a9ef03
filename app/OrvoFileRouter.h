#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

class QMimeData;

// Sorts the files of one open request by suffix and decides what opens:
// one SLC file, one slice file, one project alone, or the model files.
class OrvoFileRouter
{
public:
    enum class Action {
        Nothing,
        TooManySlcFiles,
        OpenSlcFile,
        TooManySliceFiles,
        OpenSliceFile,
        TooManyProjects,
        OpenProject,
        OpenModels,
    };

    struct Route
    {
        Action action = Action::Nothing;
        // What opens (or, for a refusal, the files of the refused kind).
        QStringList files;
    };

    // A link stands for its target.
    static QString resolve(const QString& path);
    static Route route(const QStringList& files);
    // The absolute folder that "WorkingDir" records for a routed file.
    static QString workingDirOf(const QString& file);

    // A drag is taken only when every URL names an existing local file (not a
    // folder) with one of the model suffixes.
    static bool acceptsDrop(const QMimeData* data);
    static bool acceptsDropUrls(const QList<QUrl>& urls);
    // A file that routes to the model loader, by the suffix of what it links to.
    static bool isModelFile(const QString& path);
    static QStringList localFiles(const QList<QUrl>& urls);
};
