#pragma once

#include "instances/OrvoUIDelegate.h"

class OrvoMainWidget;

// How the instance manager and the support manager call back into the
// workspace: the model tools when the scene fills or empties, and the end of
// a support generation.
class OrvoLayoutUIDelegate : public OrvoUIDelegate
{
public:
    explicit OrvoLayoutUIDelegate(OrvoMainWidget* workspace) : m_workspace(workspace) {}

    void enablePanel() override;
    void disablePanel() override;
    void onSupportGenerationCancelled() override;
    void onSupportGenerationFinished() override;

private:
    OrvoMainWidget* m_workspace;  // not owned
};
