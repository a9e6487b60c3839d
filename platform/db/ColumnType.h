#pragma once

#include "platform/PlatformCoreGlobal.h"

#include "platform/db/TableDescription.h"

// The declared SQLite column type of a field: it keeps the original type, size and precision ("TEXT(20)",
// "MEMO TEXT(240)", "SMALLINT", "LOGICAL", "DATETIME", "GRAPHIC", "AUTOINC", "FLOAT(0,2)") so a description
// read back from the database equals the one it was created from. Memo types carry the word TEXT so SQLite
// keeps their values as text (a memo of "3e5" must not become a number).
namespace ColumnType {

PLATFORM_CORE_EXPORT QString declaredType(const TFieldDef &field);
// Reads a declared type back; types of tables made elsewhere map by SQLite's own affinity rules.
PLATFORM_CORE_EXPORT void parse(
    const QString &declaredType, TFieldType &type, int &size, int *precision = nullptr);

} // namespace ColumnType
