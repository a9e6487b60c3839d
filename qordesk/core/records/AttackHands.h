#pragma once

#include "qordesk/core/CoreGlobal.h"

class TdmDb;

// The weapons an attack is made with, in the hands of the creature that makes it: the attack's first
// weapon row in the main hand; its second in the off hand, or else its shield.
class QORDESK_CORE_EXPORT AttackHands
{
public:
    // Into the creature record the creature table stands on, in an edit scope of it (one that runs
    // already goes on); a hand the attack names nothing for keeps what it holds.
    static void Hold(TdmDb &db, int attackId);
};
