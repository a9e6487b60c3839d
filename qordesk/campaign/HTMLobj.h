#pragma once

#include "qordesk/campaign/CampaignGlobal.h"

#include <QString>

#include <memory>
#include <vector>

class ReportTemplateServices;

// A node of a parsed report template. The tree is owned by its root; a node owns its children.
class QORDESK_CAMPAIGN_EXPORT HTMLobj
{
public:
    using HTMLobjList = std::vector<std::unique_ptr<HTMLobj>>;

    HTMLobj();
    explicit HTMLobj(const QString &text);
    virtual ~HTMLobj();
    HTMLobj(const HTMLobj &) = delete;
    HTMLobj &operator=(const HTMLobj &) = delete;

    const QString &Text() const { return m_text; }
    const HTMLobjList &Children() const { return m_children; }
    void Add(std::unique_ptr<HTMLobj> child);

    // Adds the nodes found from `start` as children and returns where it stopped: the end of the text, or
    // for a block the position just after its ":End:" tag. A block without ":End:" runs to the end.
    qsizetype Parse(const QString &text, qsizetype start, bool block, ReportTemplateServices &services);

    // The tag text that begins at `position` (which holds "[["), brackets included, up to and with the
    // first "]]"; the rest of the text when there is none. Tags of any length are taken whole.
    static QString ReadTemplateTag(const QString &text, qsizetype position);
    // The tag text without its "[[" and its closing "]]" (a tag cut off by the end of the text has none,
    // and loses the line end it ran into).
    static QString TagContent(const QString &tag);

private:
    QString m_text;
    HTMLobjList m_children;
};
