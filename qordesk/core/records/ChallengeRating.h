#pragma once

#include "qordesk/core/CoreGlobal.h"

#include <QString>
#include <QVariant>

#include <optional>

// A challenge rating as the books write it: below 1 as a fraction ("1/3" for a goblin's 0.333...), from 1 up
// as a number; and read back from such a text.
class QORDESK_CORE_EXPORT ChallengeRating
{
public:
    static QString Text(double rating);
    // A stored value as shown: empty for none.
    static QString Text(const QVariant &stored);
    // A whole number ("2") or a fraction ("1/3"); none for anything else.
    static std::optional<double> Parse(const QString &text);
};
