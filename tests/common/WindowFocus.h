#pragma once

#include "TestEnvironment.h"

#include <QWidget>

namespace TestEnvironment {

// Makes `window` the active window and waits until it is. The GL tests of a run
// share one display, so another test's window may take the focus first: the
// request is repeated until this window holds it or `ms` have passed.
inline bool holdFocus(QWidget* window, int ms = 60000)
{
    return waitFor(
        [window] {
            if (!window->isActiveWindow())
                window->activateWindow();
            return window->isActiveWindow();
        },
        ms);
}

}  // namespace TestEnvironment
