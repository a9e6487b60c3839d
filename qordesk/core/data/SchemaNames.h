#pragma once

#include "qordesk/core/CoreGlobal.h"

#include <QString>

// Table, index, counter and field names read from the shipped schema and starter data end up in SQL, so
// only plain names are accepted.
namespace SchemaNames {

// Letters, digits and "_", beginning with a letter or "_".
QORDESK_CORE_EXPORT bool isTableName(const QString &name);
// As a table name, with single blanks allowed inside ("Dice Total").
QORDESK_CORE_EXPORT bool isFieldName(const QString &name);
// "being.DB", "Being" -> "Being": the name without an extension.
QORDESK_CORE_EXPORT QString bareTableName(const QString &name);

} // namespace SchemaNames
