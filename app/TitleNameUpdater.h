#pragma once

#include "instances/OrvoModelInstanceManager.h"

#include <QPointer>

class OrvoMainWindow;

// Hands the instance manager's display title to the main window.
class TitleNameUpdater : public OrvoModelInstanceManager::NameChangedListener
{
public:
    explicit TitleNameUpdater(OrvoMainWindow* window);
    ~TitleNameUpdater() override;
    void onNameChanged(const QString& title) override;

private:
    QPointer<OrvoMainWindow> m_window;
};
