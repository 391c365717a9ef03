#include "boolOperation/OrvoBoolOperationHelper.h"

namespace {

constexpr uint32_t kHidden = 0;
constexpr uint32_t kShown = 1;

}  // namespace

OrvoBoolOperationHelper* OrvoBoolOperationHelper::instance()
{
    static OrvoBoolOperationHelper helper;
    return &helper;
}

OrvoBoolOperationHelper::OrvoBoolOperationHelper()
    : m_shapeTransform(spOrvoPositionAttitudeTransfrom::create())
{
    m_shapeTransform->setNodeMask(kHidden);
}

OrvoBoolOperationHelper::~OrvoBoolOperationHelper() = default;

void OrvoBoolOperationHelper::setShapeState(int state)
{
    m_shapeState = state;
    m_secondFlag = false;
    m_shapeTransform->setNodeMask(state ? kShown : kHidden);
}
