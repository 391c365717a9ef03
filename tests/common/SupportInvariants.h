// The support manager's bookkeeping checked as a whole: where every part is,
// that nothing is listed or drawn twice, and that the records' links agree.
// Run after every step of the support tables; shared with the editing tests.
#pragma once

#include <QStringList>

class OrvoSupportManager;

namespace SupportInvariants {

// What is wrong, one sentence per fault; empty when everything holds.
// Provisional parts (direct children of the scene root in no list) are a
// fault unless allowed.
QStringList violations(const OrvoSupportManager& manager, bool allowProvisional = false);

}  // namespace SupportInvariants
