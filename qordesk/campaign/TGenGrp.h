#pragma once

#include "qordesk/campaign/CampaignGlobal.h"
#include "qordesk/campaign/TGenGrpItem.h"

#include <QList>
#include <QString>

class TGenGenerator;

// A group of a generator file: weighted items rolled as one table.
class QORDESK_CAMPAIGN_EXPORT TGenGrp
{
public:
    TGenGrp(TGenGenerator *generator, const QString &name, bool semicolonHeader, bool bangHeader);

    TGenGenerator *Generator() const { return m_generator; }
    const QString &Name() const { return m_name; }
    bool SemicolonHeader() const { return m_semicolonHeader; }
    bool BangHeader() const { return m_bangHeader; }
    int Total() const { return m_total; }
    const QList<TGenGrpItem> &Items() const { return m_items; }

    // Adds an item line ("low-high, text", "n, text" or the text alone) after the items so far.
    void AddItemLine(const QString &line, int lineNumber);
    // The item a roll from 1 to Total chooses: the first whose range holds it, else the last; none when
    // the group is empty.
    const TGenGrpItem *ItemForRoll(int roll) const;

private:
    TGenGenerator *m_generator;
    QString m_name;
    bool m_semicolonHeader;
    bool m_bangHeader;
    int m_total = 0;
    QList<TGenGrpItem> m_items;
};
