#pragma once

#include <QString>
#include <QVariant>

// A variable of a generator file ("%name%,value", changed by "@name,value,label"). Kept with the generator;
// expansion does not read it.
struct TGenVar
{
    QString name;
    QVariant value;
    QString defaultValue = QStringLiteral("0");
    QString label;
};
