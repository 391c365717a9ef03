#include "boolOperation/OrvoModeSpliteHelper.h"

#include "boolOperation/OrvoSpliteView.h"

OrvoModeSpliteHelper* OrvoModeSpliteHelper::instance()
{
    static OrvoModeSpliteHelper helper;
    return &helper;
}

OrvoModeSpliteHelper::OrvoModeSpliteHelper()
    : m_planeTransform(spOrvoPositionAttitudeTransfrom::create())
{
    m_planeTransform->setNodeMask(0);
}

OrvoModeSpliteHelper::~OrvoModeSpliteHelper() = default;

void OrvoModeSpliteHelper::connectSpliteView(OrvoSpliteView* panel)
{
    m_panel = panel;
}

OrvoSpliteView* OrvoModeSpliteHelper::spliteView() const
{
    return m_panel;
}

void OrvoModeSpliteHelper::runSplit()
{
    Q_EMIT spliteFinish(false);
}
