/*
 * Passes a valid bound's two corners to the box and then rebuilds it, resets it otherwise, and
 * does nothing without a box.
 */
#include "view/OrvoDrawBoundingBoxUpdater.h"

#include "scene/OrvoBox.h"

OrvoDrawBoundingBoxUpdater::OrvoDrawBoundingBoxUpdater(OrvoBox* box)
    : m_box(box)
{
}

void OrvoDrawBoundingBoxUpdater::onBoundingBoxChanged(const OrvoBoundingBox& box)
{
    if (!m_box)
        return;
    if (box.valid()) {
        m_box->setMax(box.maximum());
        m_box->setMin(box.minimum());
        m_box->rebuild();
    } else {
        m_box->reset();
    }
}
