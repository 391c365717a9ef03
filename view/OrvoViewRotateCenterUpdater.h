#pragma once

#include "instances/OrvoModelInstanceManager.h"

class OrvoWorldViewTransfrom;

// Pivots the camera about the centre of the selection on the tray; the empty
// bound of no selection gives the origin.
class OrvoViewRotateCenterUpdater : public OrvoModelInstanceManager::OnBoundingBoxChangedListener
{
public:
    explicit OrvoViewRotateCenterUpdater(OrvoWorldViewTransfrom* viewTransform);
    void onBoundingBoxChanged(const OrvoBoundingBox& box) override;

private:
    OrvoWorldViewTransfrom* m_viewTransform;
};
