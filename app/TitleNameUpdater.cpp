/*
 * Passes each name change on to the main window and ignores it once that window is destroyed.
 */
#include "app/TitleNameUpdater.h"

#include "app/OrvoMainWindow.h"

TitleNameUpdater::TitleNameUpdater(OrvoMainWindow* window) : m_window(window) {}

TitleNameUpdater::~TitleNameUpdater() = default;

void TitleNameUpdater::onNameChanged(const QString& title)
{
    if (m_window)
        m_window->onSceneNameChanged(title);
}
