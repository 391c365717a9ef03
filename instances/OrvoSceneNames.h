#pragma once

#include "instances/OrvoInstanceRecord.h"

#include <QString>
#include <QStringList>

// The scene's display title and file name, from the project file when there
// is one and otherwise from the files the models came from.
class OrvoSceneNames
{
public:
    static constexpr int kTitleLimit = 20;
    static constexpr int kFileNameLimit = 40;

    // Distinct source paths of the records, in the order they first occur.
    static QStringList distinctPaths(const OrvoInstanceRecordList& records);
    static QString title(const QString& scenePath, const QStringList& modelPaths);
    static QString fileName(const QString& scenePath, const QStringList& modelPaths);
    // The model's name in the job panel: its file's complete base name.
    static QString modelName(const QString& sourcePath);
    // Longer than limit: first 11 characters, "...", last 6.
    static QString shorten(const QString& name, int limit);
};
