#pragma once

#include <QString>

// Told by the configuration store when the user must learn of a problem with
// the configuration files (a damaged file moved aside, an unusable folder).
class OrvoPrinterConfigListener
{
public:
    virtual ~OrvoPrinterConfigListener() = default;
    virtual void printerConfigWarning(const QString& text) { (void)text; }
};
