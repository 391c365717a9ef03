#pragma once

#include "printer/SupportsParameter.h"

#include <QDomElement>

// The Supports element of a profile: the support preset the support panel
// used last with that profile.
class OrvoSupportPresetFormat
{
public:
    // What a profile without a stored preset offers.
    static SupportsParameter defaults();
    // The defaults overwritten by what the element holds; a missing number
    // reads as 0 (so a missing spacing means "no preset").
    static SupportsParameter read(const QDomElement& supports);
    // Stores the preset; zero sizes and empty texts mean "not given" and keep
    // what the element holds. True when the element changed.
    static bool write(QDomElement& supports, const SupportsParameter& preset);
    // True when every size of the preset is a finite number.
    static bool finiteValues(const SupportsParameter& preset);
};
