#pragma once

#include "qordesk/campaign/CampaignGlobal.h"

#include <QString>

// A value as report HTML: "&", ">", "<" and the double quote become entities, a line feed "<br>", a carriage
// return is dropped; every other character is copied.
QORDESK_CAMPAIGN_EXPORT QString HtmlEscape(const QString &text);

// A value for a report or a script's to_html: rich text (its first five characters "{\rtf") through the RTF
// converter, any other text through HtmlEscape.
QORDESK_CAMPAIGN_EXPORT QString TextToHtml(const QString &text);
