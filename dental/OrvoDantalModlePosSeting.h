#pragma once

#include "scene/OrvoNodeVistor.h"

#include <QObject>

// Orients and lays out dental arch models: 0 lying, 1 upright, 2 standing.
// The arrangement itself is not built yet: a request moves nothing and ends
// at once with arrangeFinished.
class OrvoDantalModlePosSeting : public QObject, public OrvoNodeVistor
{
    Q_OBJECT
public:
    OrvoDantalModlePosSeting();
    ~OrvoDantalModlePosSeting() override;

public Q_SLOTS:
    void arrangeModels(int mode);

Q_SIGNALS:
    void arrangeFinished(int mode);
};
