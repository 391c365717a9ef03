#pragma once

#include <QString>

// Requests of the support panels; the support editor implements the edits,
// the instance manager the removal and elevation requests.
class ISupportModifyObserver
{
public:
    virtual ~ISupportModifyObserver() = default;
    virtual void onStartEditSupport() {}
    virtual void onEndEditSupport() {}
    virtual void onRefreshSupports() {}
    virtual void onEditModeChanged(QString /*mode*/) {}
    virtual void setSelectionElevation(float /*z*/) {}
    virtual void onStartEditSupportTouchPoint() {}
    virtual void onEditTouchPointSize(float /*size*/) {}
    virtual void onEndEditSupportTouchPoint() {}
    virtual void onStartEditSupportHeadLength() {}
    virtual void onEditHeadLength(float /*length*/) {}
    virtual void onEndEditSupportHeadLength() {}
    virtual void onStartEditSupportBodyRadius() {}
    virtual void onEditSupportBodyRadius(float /*radius*/) {}
    virtual void onEndEditSupportBodyRadius() {}
    virtual void onEditSupportTouchHeadRate(float /*oldRate*/, float /*newRate*/) {}
    virtual void onEditCustomerGenerateChanged() {}
    virtual void removeAllSupports() {}
    virtual void removeSupportsOfSelection() {}
};
