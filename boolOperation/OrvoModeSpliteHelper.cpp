#include "boolOperation/OrvoModeSpliteHelper.h"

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
