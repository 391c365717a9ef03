#pragma once

#include "scene/OrvoGroup.h"

#include <QList>
#include <QObject>
#include <QSharedPointer>
#include <QVector3D>

// Keeps the gum lines drawn on dental models; the lines hang under the root
// group the view gives it.
class OrvoGumLineManager : public QObject
{
    Q_OBJECT

public:
    explicit OrvoGumLineManager(QObject* parent = nullptr);
    ~OrvoGumLineManager() override;

    void setRootGroup(const spOrvoGroup& root) { m_rootGroup = root; }
    const spOrvoGroup& rootGroup() const { return m_rootGroup; }

    const QList<QVector3D>& pickedPoints() const { return m_pickedPoints; }
    const QList<QVector3D>& pickedNormals() const { return m_pickedNormals; }

private:
    spOrvoGroup m_rootGroup;
    QList<QVector3D> m_pickedPoints;
    QList<QVector3D> m_pickedNormals;
};
