#pragma once

#include <QString>

// Printer model display names ("TOLK S") and the short codes ("TOLKS") that
// printer tags and greetings carry.

// The code of a known display name; any other text unchanged.
QString modelNameToCode(const QString& name);
// The display name of "TOLKS", "K3ULTRA" or "K3RULTRA"; any other text
// (also "TOLK") unchanged.
QString modelCodeToName(const QString& code);
// For the codes "K3ULTRA", "K3RULTRA" and "TOLKS": whether name is their
// display name; for any other code whether name equals it exactly.
bool modelNameMatchesCode(const QString& name, const QString& code);
// Whether name is one of the display names above.
bool isKnownModelName(const QString& name);
