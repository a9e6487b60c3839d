/*
 * Turns changes of creature fields into recalculation work. Rule scripts register named categories
 * with comma-separated field lists. BuildMasks then gives each field position the OR of its
 * categories' bits, MarkField gathers those bits as fields change, and Process turns them into
 * refreshes, immediate marks and returned CreatModFlags bits. BuildMasks has to run after the
 * categories are registered, because a later AddCategory leaves the existing masks without its
 * bit.
 */
#include "qordesk/core/records/BngChanges.h"

#include "qordesk/core/records/RecalcQueue.h"

bool BngChanges::AddCategory(const QString &name, const QString &fieldList)
{
    if (name.isEmpty()) {
        m_categories.clear();
        return true;
    }
    if (Count() >= maxCategories)
        return false;
    // Bits repeat after 32 categories: categories 0 and 32 both get bit 1, so IsSet on either one
    // also sees the other's changes.
    const quint32 bit = 1u << (Count() % 32);
    // The commas at both ends make the contains() in BuildMasks match whole names only: ",hp," is
    // not found in ",maxhp,".
    m_categories.push_back({ name, u',' + fieldList.toLower() + u',', bit });
    return true;
}

void BngChanges::BuildMasks(const QStringList &fieldNames)
{
    m_fieldMasks.assign(size_t(std::min<qsizetype>(fieldNames.size(), maxFields)), 0);
    for (size_t i = 0; i < m_fieldMasks.size(); ++i) {
        const QString piece = u',' + fieldNames.at(qsizetype(i)).toLower() + u',';
        for (const Category &category : m_categories)
            if (category.fields.contains(piece))
                m_fieldMasks[i] |= category.bit;
    }
}

quint32 BngChanges::FieldMask(int fieldIndex) const
{
    return fieldIndex >= 0 && size_t(fieldIndex) < m_fieldMasks.size() ? m_fieldMasks[size_t(fieldIndex)] : 0;
}

void BngChanges::MarkField(int fieldIndex)
{
    const quint32 mask = FieldMask(fieldIndex);
    // A field that no category names, or an index outside the masks (such as -1), cannot be
    // classified, so it asks for a stats update instead.
    if (mask == 0)
        m_unknownChange = true;
    else
        m_changedBits |= mask;
}

bool BngChanges::IsSet(const QString &name) const
{
    for (const Category &category : m_categories)
        if (category.name == name)
            return (m_changedBits & category.bit) != 0;
    return false;
}

quint32 BngChanges::Process(const Effects &effects)
{
    using namespace CreatModFlags;
    quint32 result = m_unknownChange ? mfStats : 0;
    if (m_changedBits == 0)
        return result;
    auto refresh = [&effects](const char *name) {
        if (effects.requestRefresh)
            effects.requestRefresh(QLatin1String(name));
    };
    if (IsSet(QStringLiteral("list")))
        refresh("CreatureList");
    if (IsSet(QStringLiteral("attacks")))
        result |= mfAttacks;
    if (IsSet(QStringLiteral("modifiers")))
        result |= mfModifiers;
    if (IsSet(QStringLiteral("encounter"))) {
        refresh("CreatureList");
        refresh("BattleMap");
        refresh("EncounterList");
    }
    if (IsSet(QStringLiteral("race")))
        result |= mfRace;
    if (IsSet(QStringLiteral("init")))
        refresh("CreatureList");
    if (IsSet(QStringLiteral("abilities")) && effects.markCurrentNow)
        effects.markCurrentNow(mfSkillsFull);
    m_changedBits = 0;
    m_unknownChange = false;
    return result;
}
