#pragma once

#include "printer/OrvoPrinterConfigListener.h"

#include <QCoreApplication>

// Tells the user of configuration problems with the program's message box.
// The box is shown later from the GUI thread's event loop, so a store built
// during start-up (or on another thread) never waits for the user.
class OrvoPrinterConfigMessageNotifier : public OrvoPrinterConfigListener
{
    Q_DECLARE_TR_FUNCTIONS(OrvoPrinterConfigMessageNotifier)

public:
    void printerConfigWarning(const QString& text) override;
};
