/*
 * Turns a list of paths into one decision by sorting them into four kinds by suffix and testing
 * the kinds in a fixed order. Links are replaced by their targets first, so both the suffix and
 * the returned paths are those of the target. The drop checks are a separate gate with their own,
 * narrower suffix list.
 */
#include "app/OrvoFileRouter.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeData>

namespace {

const QString kProjectSuffix = QStringLiteral("oprj");
const QString kSliceSuffix = QStringLiteral("oslr");
const QString kSlcSuffix = QStringLiteral("slc");
const QString kPrintRequestSuffix = QStringLiteral("printrequest");

bool isDroppableSuffix(const QString& suffix)
{
    static const QStringList kSuffixes{QStringLiteral("stl"), QStringLiteral("orvo"), QStringLiteral("obj"),
                                       QStringLiteral("amf"), QStringLiteral("3mf")};
    return kSuffixes.contains(suffix);
}

}  // namespace

QString OrvoFileRouter::resolve(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isSymLink())
        return path;
    // An empty target falls back to the link's own path, so the caller still has a name to open or
    // report.
    const QString target = info.symLinkTarget();
    return target.isEmpty() ? path : target;
}

OrvoFileRouter::Route OrvoFileRouter::route(const QStringList& files)
{
    QStringList projects, slices, slcs, models;
    for (const QString& file : files) {
        const QString path = resolve(file);
        // Only the part after the last dot counts, in lower case: "Part.v2.STL" gives "stl".
        const QString suffix = QFileInfo(path).suffix().toLower();
        if (suffix == kProjectSuffix)
            projects << path;
        else if (suffix == kSliceSuffix)
            slices << path;
        else if (suffix == kSlcSuffix)
            slcs << path;
        else if (suffix != kPrintRequestSuffix)
            models << path;
    }
    // The order is the precedence: SLC, then slices, then projects, then models. With one SLC file
    // and three models, only the SLC file is returned.
    if (slcs.size() > 1)
        return {Action::TooManySlcFiles, slcs};
    if (slcs.size() == 1)
        return {Action::OpenSlcFile, slcs};
    if (slices.size() > 1)
        return {Action::TooManySliceFiles, slices};
    if (slices.size() == 1)
        return {Action::OpenSliceFile, slices};
    if (!projects.isEmpty()) {
        // A project opens alone. "a.oprj" with "b.stl" is refused too, and the refusal lists just
        // "a.oprj".
        if (projects.size() > 1 || !models.isEmpty())
            return {Action::TooManyProjects, projects};
        return {Action::OpenProject, projects};
    }
    if (!models.isEmpty())
        return {Action::OpenModels, models};
    // Reached for an empty list or one that holds print requests alone; the default action is
    // Nothing.
    return {};
}

QString OrvoFileRouter::workingDirOf(const QString& file)
{
    return QFileInfo(file).absoluteDir().absolutePath();
}

bool OrvoFileRouter::acceptsDrop(const QMimeData* data)
{
    if (!data || !data->hasFormat(QStringLiteral("text/uri-list")))
        return false;
    return acceptsDropUrls(data->urls());
}

bool OrvoFileRouter::acceptsDropUrls(const QList<QUrl>& urls)
{
    if (urls.isEmpty())
        return false;
    // One unsuitable URL refuses the whole drag.
    for (const QUrl& url : urls) {
        if (!url.isLocalFile())
            return false;
        const QFileInfo info(url.toLocalFile());
        if (info.isDir() || !isDroppableSuffix(info.suffix().toLower()))
            return false;
    }
    return true;
}

bool OrvoFileRouter::isModelFile(const QString& path)
{
    return isDroppableSuffix(QFileInfo(resolve(path)).suffix().toLower());
}

QStringList OrvoFileRouter::localFiles(const QList<QUrl>& urls)
{
    QStringList files;
    // A URL that is not local adds an empty string, so the list keeps one entry per URL.
    for (const QUrl& url : urls)
        files << url.toLocalFile();
    return files;
}
