#include "boolOperation/OrvoBoolOperationHelper.h"

#include "boolOperation/OrvoDigHoleWidget.h"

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

void OrvoBoolOperationHelper::connectDigHolePanel(OrvoDigHoleWidget* panel)
{
    m_panel = panel;
    if (!panel)
        return;
    connect(panel, &OrvoDigHoleWidget::sig_depth_changed, this, &OrvoBoolOperationHelper::slot_depth_value_changed);
    connect(panel, &OrvoDigHoleWidget::sig_save_changed, this,
            &OrvoBoolOperationHelper::slot_save_type_value_changed);
    connect(panel, &OrvoDigHoleWidget::sig_shape_changed, this, &OrvoBoolOperationHelper::slot_shape_value_changed);
    connect(panel, &OrvoDigHoleWidget::sig_size_changed, this, &OrvoBoolOperationHelper::slot_size_value_changed);
    // The preview is drawn on the panel's (GUI) thread.
    connect(panel, &OrvoDigHoleWidget::hideModel, panel, [this] { setShapeState(0); });
}

OrvoDigHoleWidget* OrvoBoolOperationHelper::digHolePanel() const
{
    return m_panel;
}

void OrvoBoolOperationHelper::digHole(OrvoModelInstance* /*instance*/)
{
    Q_EMIT digHoleFinish(false);
}
