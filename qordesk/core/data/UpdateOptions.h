#pragma once

#include "qordesk/core/CoreGlobal.h"

#include <QtGlobal>

#include <array>

// The recalculation options that the add-creature wizard and the creature update screen keep between
// runs: one number and seven switches, all cleared at construction. The screens give them their
// meaning; the record has no operations of its own.
struct QORDESK_CORE_EXPORT UpdateOptions
{
    qint32 Value = 0;
    std::array<bool, 7> Switches {};
};
