#include "boolOperation/OrvoModelDataToOffFormat.h"

void OrvoModelDataToOffFormat::endUnbuilt()
{
    // A new request starts with a fresh cancel state of its own.
    m_canceled.store(false);
    Q_EMIT taskCanceled();
}

void OrvoModelDataToOffFormat::repairModel(double /*accuracy*/, int /*mode*/)
{
    endUnbuilt();
}

void OrvoModelDataToOffFormat::repairScanModelAndFairHole(OrvoModelInstance* /*instance*/, float /*baseHeight*/,
                                                          float /*planeHeight*/, QVector3D /*normal*/,
                                                          QVector3D /*point*/)
{
    endUnbuilt();
}

void OrvoModelDataToOffFormat::repairScanModelListAndFairHole(QList<OrvoModelInstance*> /*instances*/,
                                                              float /*baseHeight*/, float /*planeHeight*/,
                                                              QVector3D /*normal*/, QVector3D /*point*/)
{
    endUnbuilt();
}
