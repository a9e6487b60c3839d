#pragma once

#include "qordesk/core/CoreGlobal.h"

#include <QString>

// A link of the rich-text notes or the embedded browser, as the link follower reads it. Links of the
// program's own notes start with InternalPrefix followed by a kind, ":" and a record ID
// ("http://veldrakon-notes/encyc:12").
struct QORDESK_CORE_EXPORT GameLink
{
    enum class Kind { Ignored, WebPage, EncyclopaediaEntry, AdventureEntry, OtherInternal };

    static const QString &InternalPrefix();

    // Only "http:" and "https:" links are followed; anything else is ignored.
    static GameLink Read(const QString &url);

    Kind kind = Kind::Ignored;
    int id = 0;
};
