#pragma once

#include <QSharedPointer>
#include <QStringList>

// The 3D text of one view: one letter string per character of the current
// text; no text until a font and a text are given.
class OrvoText3dModelInstance
{
public:
    OrvoText3dModelInstance();
    ~OrvoText3dModelInstance();

    const QStringList& letters() const { return m_letters; }
    bool hasText() const { return !m_letters.isEmpty(); }

private:
    QStringList m_letters;
};

using spOrvoText3dModelInstance = QSharedPointer<OrvoText3dModelInstance>;
