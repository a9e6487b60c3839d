#pragma once

#include "qordesk/campaign/CampaignGlobal.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TGenGenerator;
class TGenMgr;

// A category of text generators: one folder of ".tab" files.
class QORDESK_CAMPAIGN_EXPORT TGenCat
{
public:
    // Creates a generator for every ".tab" file of the folder (any case), in name order; loads none.
    TGenCat(TGenMgr *manager, const QString &name, const QString &folder);
    ~TGenCat();

    TGenMgr *Manager() const { return m_manager; }
    const QString &Name() const { return m_name; }
    const std::vector<std::unique_ptr<TGenGenerator>> &Generators() const { return m_generators; }
    QStringList GeneratorNames() const;
    TGenGenerator *FindGenerator(const QString &name) const;

private:
    TGenMgr *m_manager;
    QString m_name;
    std::vector<std::unique_ptr<TGenGenerator>> m_generators;
};
