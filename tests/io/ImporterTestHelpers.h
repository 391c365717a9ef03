#pragma once

#include "io/BaseImporter.h"
#include "io/OrvoTriangleSoup.h"

#include <QString>

#include <functional>
#include <optional>
#include <ostream>
#include <string>

// Outcome of one readSoup call: the status thrown, if any, and the soup.
struct SoupResult {
    std::optional<BaseImporter::ImportStatus> status;
    OrvoTriangleSoup soup;
    bool ok() const { return !status.has_value(); }
};

SoupResult readSoup(BaseImporter& importer, const QString& path);
// Runs read() on a soup that starts out in millimetres, catching its status.
SoupResult readSoupWith(const std::function<void(OrvoTriangleSoup&)>& read);

// Positions of the corners of triangle t.
QVector3D corner(const OrvoTriangleSoup& soup, std::size_t t, int c);

// One file an importer reads or rejects.
struct ImportCase {
    const char* name;
    QByteArray bytes;
    bool loads;
    int vertices;
    int triangles;
    QString unit = QStringLiteral("millimeter");
};
void PrintTo(const ImportCase& c, std::ostream* out);

// Writes the case's bytes to a fresh folder as `fileName`, reads them and
// checks the outcome: a rejected file fails with an empty soup, a read one
// has the case's counts and unit.
SoupResult expectImportCase(BaseImporter& importer, const ImportCase& c, const QString& fileName);
