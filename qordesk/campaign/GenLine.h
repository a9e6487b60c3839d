#pragma once

#include <QString>

// One line of a database generator table: chosen for the rolls from Low to High; both -1 on a line joined
// ("+") to the line before it.
struct GenLine
{
    qint64 Low = -1;
    qint64 High = -1;
    QString Name;
    QString Chance; // the chance as written: a number or "+"
    QString Count; // the count as written: a number or a dice text
    QString Desc;
    bool Joined = false;

    bool joined() const { return Joined; }
};
