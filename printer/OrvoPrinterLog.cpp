/*
 * Defines the category object behind lcPrinter in one place, so all users of the header share it.
 */
#include "printer/OrvoPrinterLog.h"

Q_LOGGING_CATEGORY(lcPrinter, "kestova.printer", QtInfoMsg)
