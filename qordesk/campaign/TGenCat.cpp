/*
 * Builds one category from one folder: each ".tab" file becomes a generator that this category
 * owns and that is also registered with the manager, so that references by name can find it from
 * any category. No file is read here; each generator loads its file when it is first rolled.
 */
#include "qordesk/campaign/TGenCat.h"

#include "qordesk/campaign/TGenGenerator.h"
#include "qordesk/campaign/TGenMgr.h"

#include <QDir>

TGenCat::TGenCat(TGenMgr *manager, const QString &name, const QString &folder)
    : m_manager(manager)
    , m_name(name)
{
    const QDir dir(folder);
    const QStringList files = dir.entryList(
        { QStringLiteral("*.tab") }, QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
    for (const QString &file : files) {
        if (!file.endsWith(QStringLiteral(".tab"), Qt::CaseInsensitive))
            continue;
        // The name is the text before the first dot, so "orc.tab" gives "orc", and "orc.names.tab"
        // also gives "orc".
        const QString generatorName = file.section(u'.', 0, 0);
        m_generators.push_back(std::make_unique<TGenGenerator>(this, generatorName, dir.filePath(file)));
        // Registration follows the manager's category order and then file name order, so
        // FindAnyGenerator returns the earliest of several generators with the same name.
        m_manager->AddGenerator(m_generators.back().get());
    }
}

TGenCat::~TGenCat() = default;

QStringList TGenCat::GeneratorNames() const
{
    QStringList names;
    for (const auto &generator : m_generators)
        names << generator->Name();
    return names;
}

TGenGenerator *TGenCat::FindGenerator(const QString &name) const
{
    // A linear search in name order, so when two files share a name before their first dot, the
    // first of them wins.
    for (const auto &generator : m_generators)
        if (generator->Name() == name)
            return generator.get();
    return nullptr;
}
