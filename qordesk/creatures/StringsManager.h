#pragma once

#include "qordesk/creatures/CreaturesGlobal.h"

#include <QString>

// One text cut into pieces.
class QORDESK_CREATURES_EXPORT StringsManager
{
public:
    explicit StringsManager(const QString &text = QString())
        : m_text(text)
    {
    }
    // The text cut at every delimiter, each piece trimmed, empty pieces dropped; each piece is a line
    // ended by "\n". The rest after a cut is kept to 20000 characters.
    QString Split(const QString &delimiter) const;

private:
    QString m_text;
};
