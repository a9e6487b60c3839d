#pragma once

#include "qordesk/creatures/CreaturesGlobal.h"

#include <QString>

#include <optional>

// The values a creature's sheet lets the user type into its number fields. A field not listed takes
// whatever its type allows.
class QORDESK_CREATURES_EXPORT SheetValueRange
{
public:
    struct Range
    {
        qint64 low;
        qint64 high;
    };

    // The range of the creature field (case ignored); none when the field has no range of its own.
    static std::optional<Range> Of(const QString &fieldName);
    // The message that refuses the typed text for the field; none when it may be written. An empty text
    // clears the field and is always accepted.
    static std::optional<QString> Refusal(const QString &fieldName, const QString &typed);
};
