/*
 * Passes the managers' callbacks on to the workspace, folding fill and empty into one call and
 * finish and cancel into another, told apart by a flag.
 */
#include "app/OrvoLayoutUIDelegate.h"

#include "app/OrvoMainWidget.h"

void OrvoLayoutUIDelegate::enablePanel()
{
    m_workspace->onSceneFilled(true);
}

void OrvoLayoutUIDelegate::disablePanel()
{
    m_workspace->onSceneFilled(false);
}

void OrvoLayoutUIDelegate::onSupportGenerationCancelled()
{
    m_workspace->supportGenerationEnded(false);
}

void OrvoLayoutUIDelegate::onSupportGenerationFinished()
{
    m_workspace->supportGenerationEnded(true);
}
