#pragma once

#include <QString>

class TGenGrp;

// One weighted entry of a generator group: it is chosen for the rolls from low to high (inclusive).
struct TGenGrpItem
{
    TGenGrp *group = nullptr;
    int low = 0;
    int high = 0;
    int writtenLow = 0; // the number before "-" in the file, which the rolls do not read
    QString text;
    int line = 0; // line of the generator file where the item begins, for messages
};
