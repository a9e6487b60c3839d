#pragma once

#include "qordesk/campaign/CampaignGlobal.h"

#include <QStringList>

// Converts rich text (RTF lines as the program's rich-text editors write them) to HTML lines in one pass:
// character formatting, alignment and indents, fonts, colours and styles, heading and contents styles with
// their anchors and links, old-style numbering and bullets, simple tables, and runs of bordered paragraphs
// in a box. Headers, footers, list tables and other destinations are left out; a picture becomes
// "[*** picture ***]". The lines are appended to `html`, split after each "<P>" and "<BR>"; addresses
// beginning "http://" become links.
// Options: "noFonts" (no font faces), "optimize" (empty and redundant element pairs removed) and, with it,
// "onlyDefiniteOpt" (adjacent font faces not merged). With `page` the lines form a whole HTML page.
QORDESK_CAMPAIGN_EXPORT void rtf2html(
    const QStringList &rtf, QStringList &html, bool page, const QStringList &options);
