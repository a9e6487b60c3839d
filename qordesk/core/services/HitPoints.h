#pragma once

#include "qordesk/core/CoreGlobal.h"

// The current creature's hit points.
class QORDESK_CORE_EXPORT HitPoints
{
public:
    // HP := HP_base - HP_damage - HP_subdual of the current creature, already being edited; gives HP.
    static int Update();
};
