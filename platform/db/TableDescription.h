#pragma once

#include "platform/PlatformCoreGlobal.h"

#include <QFlags>
#include <QList>
#include <QString>
#include <QStringList>

// The description of a stored table: what the original engine kept per table (field definitions and
// index definitions) plus the declared referential integrity. A description creates a table and is
// read back from the database itself; the declared column type keeps the original type and size.

enum class TFieldType {
    ftUnknown,
    ftString,   // text n
    ftMemo,     // memo n (n bytes kept in the record by the original; any length here)
    ftFmtMemo,  // formatted memo
    ftInteger,  // 32-bit signed
    ftSmallint, // 16-bit signed
    ftWord,     // 16-bit unsigned
    ftAutoInc,  // auto-increment
    ftFloat,    // double
    ftCurrency, // money, stored as a double
    ftBoolean,  // logical, stored 0/1
    ftDate,     // days since 30 December 1899, whole part only
    ftTime,     // fraction of a day
    ftDateTime, // days since 30 December 1899
    ftBlob,     // binary
    ftGraphic,  // picture blob
    ftBytes,    // fixed binary
    // Types a table description may name but the database keeps none of; a table cannot be given them.
    ftBCD,
    ftVarBytes,
    ftParadoxOle,
    ftTypedBinary,
    ftCursor,
    ftFixedChar,
    ftWideString,
    ftLargeInt,
    ftADT,
    ftArray,
    ftReference,
    ftVariant,
};

// Whether a table column can have the type (ftUnknown stands for no type).
constexpr bool isStoredFieldType(TFieldType type)
{
    return type <= TFieldType::ftBytes;
}

struct PLATFORM_CORE_EXPORT TFieldDef
{
    QString Name;
    TFieldType DataType = TFieldType::ftUnknown;
    int Size = 0; // characters of a text, bytes in the record of a memo or blob; 0 where it has none
    bool Required = false;
    int Precision = 0; // the field's precision (a number's decimal places); 0 where it has none
};

enum class TIndexOption {
    ixPrimary = 0x1,
    ixUnique = 0x2,
    ixDescending = 0x4,
    ixCaseInsensitive = 0x8,
};
Q_DECLARE_FLAGS(TIndexOptions, TIndexOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TIndexOptions)

struct PLATFORM_CORE_EXPORT TIndexDef
{
    QString Name;   // empty for the primary index
    QString Fields; // field names separated by ";", as the original wrote them
    TIndexOptions Options;

    QStringList fieldList() const { return Fields.split(u';', Qt::SkipEmptyParts); }
};

// A detail table's fields that must match a master's primary key: inserting or changing a detail
// whose master does not exist fails with "Master record missing"; deleting or re-keying a master
// that still has details fails with "Master has detail records".
struct PLATFORM_CORE_EXPORT TReferentialIntegrity
{
    QString Name;
    QString DetailFields; // ";"-separated, in this table
    QString MasterTable;
    QString MasterFields; // ";"-separated, the master's primary key
};

// A master/detail link that keeps a master row while it has details: deleting a master row whose key a
// detail row still names fails with "Master has detail records". Unlike a declared reference it is not
// stored in the database; the program states it when it connects.
struct PLATFORM_CORE_EXPORT TDeleteRestriction
{
    QString MasterTable;
    QString MasterFields; // ";"-separated, in pair order with DetailFields
    QString DetailTable;
    QString DetailFields;
};

struct PLATFORM_CORE_EXPORT TableDescription
{
    QString Name; // bare table name, without extension
    QList<TFieldDef> Fields;
    QList<TIndexDef> Indexes; // the primary index first, when there is one
    QList<TReferentialIntegrity> References;

    const TFieldDef *findField(const QString &name) const
    {
        for (const TFieldDef &f : Fields)
            if (f.Name.compare(name, Qt::CaseInsensitive) == 0)
                return &f;
        return nullptr;
    }
    const TIndexDef *primaryIndex() const
    {
        for (const TIndexDef &i : Indexes)
            if (i.Options.testFlag(TIndexOption::ixPrimary))
                return &i;
        return nullptr;
    }
};
