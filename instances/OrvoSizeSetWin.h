#pragma once

#include "instances/OrvoTransformPanel.h"

class IScaleModifyObserver;

// Size panel; its fields are not built yet.
class OrvoSizeSetWin : public OrvoTransformPanel
{
    Q_OBJECT
public:
    explicit OrvoSizeSetWin(QWidget* parent);
    ~OrvoSizeSetWin() override;

    void setScaleObserver(IScaleModifyObserver* observer) { m_observer = observer; }

public Q_SLOTS:
    void retranslateUi();

private:
    IScaleModifyObserver* m_observer = nullptr;
};
