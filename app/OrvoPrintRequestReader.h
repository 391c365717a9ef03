#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Reads the print-request files that dental CAD software writes: the model
// paths and the requested materials of its "File" elements. The file comes
// from outside, so its size and its number of paths are bounded, and a
// relative path names a file beside the request, never one in the folder the
// program happens to run in.
class OrvoPrintRequestReader
{
public:
    enum class Error {
        None,
        FileMissing,
        FileUnreadable,
        NotXml,  // also a file over kMaxBytes or with more than kMaxPaths paths
        NoFilesElement,
        NoFileElement,
        MissingPath,
        EmptyPath,
        EmptyMaterials,
        NoMaterial,
    };

    struct Result
    {
        // In document order; empty texts stay, so the caller sees them.
        QStringList paths;
        // "material colour" of every "File" that names a material.
        QStringList materials;
        Error error = Error::None;
    };

    static constexpr qint64 kMaxBytes = 1024 * 1024;
    static constexpr int kMaxPaths = 1000;

    // The document's bytes; relative paths resolve against `folder`.
    static Result parse(const QByteArray& bytes, const QString& folder);
    static Result read(const QString& path);

    // Errors after which the start counts as one without files.
    static bool endsStart(Error error);
};
