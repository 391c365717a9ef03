#pragma once

#include "instances/OrvoModelInstanceManager.h"

class OrvoBox;

// Keeps the selection box on the selection's bound; an invalid bound (no
// selection) empties and so hides it.
class OrvoDrawBoundingBoxUpdater : public OrvoModelInstanceManager::OnBoundingBoxChangedListener
{
public:
    explicit OrvoDrawBoundingBoxUpdater(OrvoBox* box);
    void onBoundingBoxChanged(const OrvoBoundingBox& box) override;

private:
    OrvoBox* m_box;
};
