#pragma once

#include "instances/OrvoModelInstanceManager.h"

class OrvoWorldViewTray;

// Hands the bound of all models to the build tray, which lights the walls the
// scene sticks out through. GUI thread; changes CPU lists only.
class OrvoWorldViewTrayCollisioner : public OrvoModelInstanceManager::OnBoundingBoxChangedListener
{
public:
    explicit OrvoWorldViewTrayCollisioner(OrvoWorldViewTray* tray);
    void onBoundingBoxChanged(const OrvoBoundingBox& box) override;

private:
    OrvoWorldViewTray* m_tray;
};
