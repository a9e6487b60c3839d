#pragma once

#include "platform/PlatformCoreGlobal.h"

#include "platform/db/TableDescription.h"

#include <functional>

class TDatabase;

// Gives a stored table new field definitions, which SQLite can only do by building the table again.
namespace TableRestructure {

// Rebuilds the table as the target describes it, in one transaction, keeping every row: the table is
// moved aside, created anew (with its indexes and references) and filled from the old rows; a text that
// became shorter is cut to its new size. `alsoInTransaction` runs after the rows are copied and before
// the commit, so that work on the rows stands or falls with the new definitions. When any step fails,
// the transaction is rolled back and the table is as it was. Refused inside a transaction, since the
// foreign keys cannot be set aside there.
PLATFORM_CORE_EXPORT void rebuild(TDatabase &database, const TableDescription &current,
    const TableDescription &target, const std::function<void()> &alsoInTransaction = {});

} // namespace TableRestructure
