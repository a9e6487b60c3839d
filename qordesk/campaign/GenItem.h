#pragma once

#include <QString>

// One generated thing: its name (a record key or free text), how many, and its description.
struct GenItem
{
    QString Name;
    int Count = 0;
    QString Desc;
};
