#pragma once

#include "io/BaseImporter.h"
#include "io/OrvoTriangleSoup.h"

#include <QString>

#include <optional>

// Outcome of one readSoup call: the status thrown, if any, and the soup.
struct SoupResult {
    std::optional<BaseImporter::ImportStatus> status;
    OrvoTriangleSoup soup;
    bool ok() const { return !status.has_value(); }
};

SoupResult readSoup(BaseImporter& importer, const QString& path);

// Positions of the corners of triangle t.
QVector3D corner(const OrvoTriangleSoup& soup, std::size_t t, int c);
