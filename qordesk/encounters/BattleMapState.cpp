/*
 * One shared state object, built on its first use and kept for the program's whole run.
 */
#include "qordesk/encounters/BattleMapState.h"

BattleMapState &BattleMapState::Program()
{
    static BattleMapState state;
    return state;
}
