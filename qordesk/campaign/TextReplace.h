#pragma once

#include "qordesk/campaign/CampaignGlobal.h"

#include <QString>
#include <QStringList>

// The text with every occurrence of pattern replaced, scanning left to right; replaced text is not scanned
// again. An empty pattern leaves the text as it is.
QORDESK_CAMPAIGN_EXPORT QString ReplaceIn(
    const QString &pattern, const QString &replacement, const QString &text);

// ReplaceIn for each pattern in order with the replacement at the same index; the text unchanged when the
// two lists differ in length.
QORDESK_CAMPAIGN_EXPORT QString ReplaceAll(
    const QStringList &patterns, const QStringList &replacements, const QString &text);
