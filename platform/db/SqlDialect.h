#pragma once

#include "platform/PlatformCoreGlobal.h"

#include <QList>
#include <QString>
#include <QStringList>

// A database file that a statement names by its path. The caller attaches the file under the alias
// before running the statement and detaches it afterwards; aliases are numbered per statement
// ("attached1", "attached2", ...).
struct PLATFORM_CORE_EXPORT SqlAttachment
{
    QString alias;
    QString filePath;
};

struct PLATFORM_CORE_EXPORT TranslatedSql
{
    QString sql;
    QStringList parameterNames; // each :name once, in order of first appearance, spelled as first written
    QList<SqlAttachment> attachments;
};

// The original local SQL (written against tables kept one per file) translated into SQLite.
//
// - Table names: a table named with an extension, in any case, quoted or bare ("being.DB", being,
//   Knowledge.db) becomes the quoted bare name ("being"); so does a quoted qualifier ("being.DB".ID).
// - A table named by a quoted file path (a text holding "/" or "\") is a table in another database
//   file: each such file holds one table named after the file, as the export images do ("<folder>/export/
//   being.db" holds the table "being"). The path becomes an attachment and the reference
//   "attachedN"."being"; an alias written after it ("... as bng") stays.
// - Parameters :name stay as they are; later spellings of a name in another case take the first one's.
// - TRUE and FALSE become 1 and 0 (logicals are stored 0/1).
// - A double-quoted text right after a comparison operator or LIKE is a string there ("Source = "Core""
//   becomes 'Core'); elsewhere it is an identifier ("Dice Total").
// - A comparison "field = ''" standing as a condition of its own also finds null, as the original tables
//   stored blank texts as null.
// - LIKE keeps the original's case-sensitive matching: "x LIKE p" becomes "x GLOB p'" where p' is p with
//   its GLOB characters escaped and % and _ turned into * and ?. A LIKE with ESCAPE, or whose pattern is
//   followed by an arithmetic operator or COLLATE, is left as written.
// - SUBSTRING(x FROM a FOR b) becomes substr(x, a, b); TRIM(BOTH|LEADING|TRAILING c FROM x) becomes
//   trim/ltrim/rtrim(x, c).
// - Date literals (DATE '2000-12-31', TIMESTAMP '...', TIME '...', CAST('12/31/2000' AS DATE)) become the
//   day number they stand for (days since 30 December 1899). A bare date text compared with a date field
//   is not recognised: the translation knows no field types.
// - UPPER, LOWER, CAST to other types and || concatenation pass through, as does every construct not
//   named here (SQLite's UPPER and LOWER change ASCII letters only). A final ";" is dropped. The text inside
//   string literals is never altered.
namespace SqlDialect {

// Throws EDatabaseError on an unterminated string, quoted name or comment.
PLATFORM_CORE_EXPORT TranslatedSql translate(const QString &localSql);

PLATFORM_CORE_EXPORT QString quoteIdentifier(const QString &name); // "name", embedded quotes doubled

// The table a name or file path stands for: the file name's part before its first ".", trimmed and
// lower-cased ("being.DB", "Being.db", "/x/export/being.db" -> "being").
PLATFORM_CORE_EXPORT QString bareTableName(const QString &tableName);

} // namespace SqlDialect
