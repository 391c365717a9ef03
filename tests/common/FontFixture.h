#pragma once

#include <QDir>
#include <QString>
#include <QTemporaryDir>

// The 3D text fonts for tests and benchmarks: the program reads
// "fonts/<name>.ttf" below the current folder; DejaVu Sans (a Debian
// package) stands in for the fonts the program does not ship.
namespace FontFixture {

QString dejaVuSansPath();

// A temporary folder made current, holding DejaVu Sans as fonts/simhei.ttf;
// the former current folder comes back when it goes.
class FontFolder
{
public:
    FontFolder();
    ~FontFolder();
    FontFolder(const FontFolder&) = delete;
    FontFolder& operator=(const FontFolder&) = delete;

    bool isValid() const { return m_valid; }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QString m_previous;
    bool m_valid = false;
};

// Adds DejaVu Sans as <folder>/fonts/simhei.ttf; false when it cannot.
bool installFont(const QString& folder, const QString& name = QStringLiteral("simhei.ttf"));

}  // namespace FontFixture
