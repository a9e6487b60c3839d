#pragma once

#include "qordesk/campaign/CampaignGlobal.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

// Finds what makes a rich text malformed, each with its place (line and column of the RTF text, from 1):
// a text that does not begin "{\rtf", a group that is never closed, a closing brace that closes no group,
// a character code with a digit that is not hexadecimal, binary data that runs past the end. The reader
// still reads what it can of such a text; this says what is wrong with it and where.
class QORDESK_CAMPAIGN_EXPORT RtfSyntaxCheck
{
public:
    static QStringList problems(QByteArrayView rtf);
};
