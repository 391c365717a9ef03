/*
 * Turns the XML of a print request into a list of paths, a list of materials and one error code.
 * read loads the file and hands its bytes to parse, which walks the children of "Files" in order
 * while a helper collects their texts and counts. The counts become an error after the walk, so a
 * result with an empty path or a material error still carries the lists gathered.
 */
#include "app/OrvoPrintRequestReader.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>

namespace {

struct PrintRequestCounts
{
    int paths = 0;
    int emptyPaths = 0;
    int materials = 0;
    int emptyMaterials = 0;
};

QString resolvedRequestPath(const QString& text, const QDir& folder)
{
    // An empty text must stay empty: joined to the folder it would turn into the folder itself and
    // hide from the caller that no path was given.
    if (text.isEmpty() || QFileInfo(text).isAbsolute())
        return text;
    // With the folder /jobs/a, "../b.stl" becomes /jobs/b.stl.
    return QDir::cleanPath(folder.absoluteFilePath(text));
}

// One "File": its paths and, when it names one, its material with colour.
// False when the request holds more paths than a request may.
bool readPrintRequestFile(const QDomNode& file, const QDir& folder, PrintRequestCounts& counts,
                          OrvoPrintRequestReader::Result& result)
{
    QString material;
    QString colour;
    for (QDomElement e = file.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        const QString tag = e.tagName();
        if (tag == QLatin1String("Path")) {
            // With 1000 paths already held, the next one ends the reading.
            if (result.paths.size() >= OrvoPrintRequestReader::kMaxPaths)
                return false;
            const QString text = e.text();
            ++counts.paths;
            counts.emptyPaths += text.isEmpty();
            result.paths.append(resolvedRequestPath(text, folder));
        } else if (tag == QLatin1String("Material")) {
            material = e.text();
            ++counts.materials;
            counts.emptyMaterials += material.isEmpty();
        } else if (tag == QLatin1String("MaterialColor")) {
            colour = e.text();
        }
    }
    // Written after the loop because the colour may stand before or after the material. Without a
    // colour the entry ends in the space.
    if (!material.isEmpty())
        result.materials.append(material + QLatin1Char(' ') + colour);
    return true;
}

OrvoPrintRequestReader::Error checkPrintRequestCounts(const PrintRequestCounts& counts, int children)
{
    using Error = OrvoPrintRequestReader::Error;
    if (counts.paths < children)
        return Error::MissingPath;
    if (counts.emptyPaths > 0)
        return Error::EmptyPath;
    if (counts.emptyMaterials == children)
        return Error::EmptyMaterials;
    if (counts.materials == 0)
        return Error::NoMaterial;
    return Error::None;
}

}  // namespace

OrvoPrintRequestReader::Result OrvoPrintRequestReader::parse(const QByteArray& bytes, const QString& folder)
{
    Result result;
    QDomDocument document;
    // The size is tested first, so bytes over the limit never reach the XML parser.
    if (bytes.size() > kMaxBytes || !document.setContent(bytes)) {
        result.error = Error::NotXml;
        return result;
    }
    const QDomElement files = document.documentElement().firstChildElement(QStringLiteral("Files"));
    if (files.isNull()) {
        result.error = Error::NoFilesElement;
        return result;
    }
    const QDomNodeList children = files.childNodes();
    // A node that is no element gives an empty tag name here, so a leading comment also ends as
    // NoFileElement.
    if (!children.isEmpty() && children.at(0).toElement().tagName() != QLatin1String("File")) {
        result.error = Error::NoFileElement;
        return result;
    }
    const QDir base(folder);
    PrintRequestCounts counts;
    for (int i = 0; i < children.size(); ++i) {
        if (!readPrintRequestFile(children.at(i), base, counts, result)) {
            // The paths and materials collected before the limit are dropped, so the caller gets
            // no partial request.
            result = Result();
            result.error = Error::NotXml;
            return result;
        }
    }
    result.error = checkPrintRequestCounts(counts, int(children.size()));
    return result;
}

OrvoPrintRequestReader::Result OrvoPrintRequestReader::read(const QString& path)
{
    Result result;
    QFile file(path);
    if (!file.exists()) {
        result.error = Error::FileMissing;
        return result;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = Error::FileUnreadable;
        return result;
    }
    // One byte more than allowed tells a file that is too long.
    const QByteArray bytes = file.read(kMaxBytes + 1);
    return parse(bytes, QFileInfo(path).absolutePath());
}

bool OrvoPrintRequestReader::endsStart(Error error)
{
    // The two material errors leave the paths usable, so the start goes on with them.
    return error != Error::None && error != Error::EmptyMaterials && error != Error::NoMaterial;
}
