#pragma once

class OrvoCurrentPrinterType;

// Told whenever the current printer model is set. Listeners register once and
// stay registered for the rest of the run.
class OrvoPrinterTypeUpdater
{
public:
    virtual ~OrvoPrinterTypeUpdater() = default;
    virtual void printerTypeChanged(OrvoCurrentPrinterType* registry) { (void)registry; }
};
