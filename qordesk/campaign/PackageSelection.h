#pragma once

#include <QString>
#include <QVariantList>

// The rows of one table that go into a package: every row when `field` is empty, otherwise the rows
// whose `field` holds one of `values` (none when `values` is empty). Values are bound, never spliced.
struct PackageSelection
{
    QString table;
    QString field;
    QVariantList values;
};
