#pragma once

#include "platform/PlatformCoreGlobal.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

struct FilterNode;

// A data set's filter text in the original engine's syntax, parsed once into a tree and evaluated per
// row. It is never turned into SQL, so a value typed by the user can never become part of a statement.
//
// Syntax: comparisons (=, <>, <, >, <=, >=), AND, OR, NOT, parentheses; 'text' and "text" strings (a
// quote inside is doubled); numbers; true/false; a bare field as a logical condition ("IsWeapon");
// IS NULL and IS NOT NULL. Keywords and field names ignore case. A field name with blanks is written
// [Dice Total] or, as the first operand of a condition, "Dice Total"; a double-quoted text in the second
// operand is a string ("Source = "Core"").
//
// Values: a text that ends in * compares its prefix (= and <>) unless partial compares are off. When
// one side is a number or a logical, the other is converted to it (a text field holding "10" compares
// as 10); a date field compares with a date text ("2000-12-31", "12/31/2000") or a day number. Values
// that cannot be converted are unequal and unordered.
//
// Null: the original tables stored a blank text as null, so a blank text field is null here too. A null
// field satisfies no comparison with a value, only IS NULL ("(adventure < 0) OR (adventure is NULL)"
// needs the second part for rows without an adventure). A blank literal stands for null as the original
// engine read it: "Source = ''" keeps the rows without a source, "Source <> ''" those with one.
class PLATFORM_CORE_EXPORT FilterExpression
{
public:
    using ValueOf = std::function<QVariant(const QString &fieldName)>;

    FilterExpression(); // empty: matches every row

    // Throws EDatabaseError naming the position when the text is malformed; blank text gives an empty
    // filter.
    static FilterExpression parse(const QString &text, bool caseInsensitive, bool noPartialCompare);

    bool isEmpty() const;
    QStringList fieldNames() const; // each named field once, as first written, in order of appearance

    // valueOf gives a field's value by name (case-insensitive); the caller raises for unknown names.
    bool matches(const ValueOf &valueOf) const;

private:
    std::shared_ptr<const FilterNode> m_root;
    std::shared_ptr<const QStringList> m_fieldNames;
};
