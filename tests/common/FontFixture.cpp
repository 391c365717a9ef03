/*
 * Gives a test a temporary current folder with the font in it.
 */
#include "FontFixture.h"

#include <QFile>

namespace FontFixture {

QString dejaVuSansPath()
{
    return QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
}

bool installFont(const QString& folder, const QString& name)
{
    QDir dir(folder);
    if (!dir.mkpath(QStringLiteral("fonts")))
        return false;
    const QString target = dir.filePath(QStringLiteral("fonts/") + name);
    // QFile::copy does not overwrite, so an earlier copy has to go first.
    QFile::remove(target);
    return QFile::copy(dejaVuSansPath(), target);
}

FontFolder::FontFolder() : m_previous(QDir::currentPath())
{
    m_valid = m_dir.isValid() && installFont(m_dir.path()) && QDir::setCurrent(m_dir.path());
}

FontFolder::~FontFolder()
{
    // Runs before m_dir is destroyed, so the folder is left before it is removed.
    QDir::setCurrent(m_previous);
}

}  // namespace FontFixture
