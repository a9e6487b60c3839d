#pragma once

#include "qordesk/creatures/CreaturesGlobal.h"

class TDataSet;
class TTable;

// Keeps the user-defined creature field list (being_fields) in step with the fields the creature table
// has: every field of the table is listed and marked in use, rows of fields that are gone stay listed
// but out of use.
class QORDESK_CREATURES_EXPORT CreatureFieldsSync
{
public:
    // Returns the number of rows added.
    static int Update(TTable &beingFields, const TDataSet &creatures);
};
