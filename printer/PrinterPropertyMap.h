#pragma once

#include "printer/OrvoPrinterProperty.h"

#include <QMultiMap>
#include <QString>

// Printer model name -> printer, keys ordered by UTF-16 code units. QMultiMap
// inserts a new entry in front of those under the same key, so the printers
// of one model run newest first.
using PrinterPropertyMap = QMultiMap<QString, OrvoPrinterProperty>;
