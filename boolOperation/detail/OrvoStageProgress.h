// The progress of one mesh operation: five stages on the common progress
// bar, no Cancel button, and 100 % when the operation ends by any path.
#pragma once

#include "core/OrvoDefaltProgressHandler.h"

#include <QString>

class OrvoStageProgress
{
public:
    explicit OrvoStageProgress(const QString& title)
    {
        m_handler.title = title;
        m_handler.stage = 1;
        m_handler.stageCount = kStages;
        m_handler.showCloseButton(false);
    }
    ~OrvoStageProgress() { report(kStages); }
    OrvoStageProgress(const OrvoStageProgress&) = delete;
    OrvoStageProgress& operator=(const OrvoStageProgress&) = delete;

    // value of 5: 1 shows 20 %, 5 shows 100 %.
    void report(int value) { m_handler.setStageProgress(float(value)); }

private:
    static constexpr int kStages = 5;
    OrvoDefaltProgressHandler m_handler;
};
