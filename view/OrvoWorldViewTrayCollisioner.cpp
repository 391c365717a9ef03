/*
 * Forwards each changed scene bound to the tray, which is not owned and may be null.
 */
#include "view/OrvoWorldViewTrayCollisioner.h"

#include "scene/OrvoWorldViewTray.h"

OrvoWorldViewTrayCollisioner::OrvoWorldViewTrayCollisioner(OrvoWorldViewTray* tray)
    : m_tray(tray)
{
}

void OrvoWorldViewTrayCollisioner::onBoundingBoxChanged(const OrvoBoundingBox& box)
{
    if (m_tray)
        m_tray->setSceneBound(box);
}
