#pragma once

#include "qordesk/creatures/CreaturesGlobal.h"

#include <QString>

class TDataSet;

// A modifier line does not escape its fields, so a ":" or a line break inside one would shift every
// later field when the line is read back. Such values are refused where modifiers are typed.
class QORDESK_CREATURES_EXPORT ModifierFieldCheck
{
public:
    // Why the value cannot stand in a modifier line; empty when it can.
    static QString Refusal(const QString &value);
    // Every text field of the open data set refuses such a value with a database error; the field
    // keeps the value it had.
    static void Install(TDataSet &dataSet);
};
