#pragma once

#include "qordesk/campaign/CampaignGlobal.h"

#include "platform/sys/SysResult.h"

class PackageReader;
class RecordIdCounters;
class TDatabase;

// Merges a checked package into the database in one transaction: a record whose key exists is
// overwritten, the others are added; a keyless creature detail table replaces its creatures' rows as a
// whole. Fields are matched by name; fields the package lacks are left empty, fields the program lacks
// are ignored, and every value is converted to the program's field type. When any table fails nothing
// is kept and the reason is returned. In the same transaction the record-ID counters that fill the merged
// tables are raised past the imported IDs of the user's window (`counters` gives the window and forgets
// what it cached of them; without it every imported ID counts). Open tables over merged records read them again.
class QORDESK_CAMPAIGN_EXPORT PackageMerge
{
public:
    static SysResult merge(TDatabase &database, const PackageReader &package, RecordIdCounters *counters = nullptr);
};
