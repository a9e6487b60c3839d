/*
 * Writes group, current creature and skill allowance records through the global data modules dmDb
 * and dbCreature, and moves the creature list to a chosen creature. Each method first checks that
 * what it uses exists and returns quietly otherwise. Values read through fieldOf fall back to 0,
 * so a current map or adventure that cannot be read becomes ID 0.
 */
#include "qordesk/core/services/GameRecords.h"

#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "qordesk/core/data/DbEnsureEditable.h"
#include "qordesk/core/data/TdbCreature.h"
#include "qordesk/core/data/TdmAccessDb.h"
#include "qordesk/core/data/TdmDb.h"
#include "qorparts/data/QorQuery.h"
#include "qorparts/data/QorTable.h"

#include <cmath>

namespace {

QVariant fieldOf(TDataSet *dataSet, const char *name)
{
    // A null data set, a closed one or one without the field gives an invalid QVariant, whose
    // toInt() is 0.
    if (!dataSet || !dataSet->Active())
        return {};
    TField *field = dataSet->FindField(QLatin1String(name));
    return field ? field->Value() : QVariant();
}

// To one decimal, toward zero, as the map's locations are kept.
double toTenths(double value)
{
    // For example 12.37 becomes 12.3 and -3.47 becomes -3.4.
    return std::trunc(value * 10) / 10;
}

} // namespace

void GameRecords::MoveGroupToMap(double x, double y, int mapId, int adventureId)
{
    if (!dmDb || !dmDb->tabGroupBeings)
        return;
    if (mapId == -1)
        mapId = fieldOf(dbCreature ? dbCreature->tabAdventureCurr : nullptr, "CurrentMap").toInt();
    if (adventureId == -1)
        adventureId = fieldOf(dmDb->tabConfig, "CurrentAdventure").toInt();
    // Both coordinates must be given; with either at -1 only the map and adventure change.
    const bool spread = x != -1 && y != -1;
    TTable &members = *dmDb->tabGroupBeings;
    int index = 0;
    for (members.First(); !members.Eof(); members.Next(), ++index) {
        members.Edit();
        members.FieldByName(QStringLiteral("ID_Map"))->SetAsInteger(mapId);
        members.FieldByName(QStringLiteral("ID_Adventure"))->SetAsInteger(adventureId);
        if (spread) {
            // Over six members the column offsets run 15, 10, 5, 0, -5, -10, and over three
            // members the row offsets run 20, 15, 10. Member 0 lands at (x+15, y+20), member 4 at
            // (x-5, y+15) and member 6 at member 0's spot again.
            members.FieldByName(QStringLiteral("Loc_X"))->SetAsFloat(toTenths(x + 15 - (index % 6) * 5));
            members.FieldByName(QStringLiteral("Loc_Y"))->SetAsFloat(toTenths(y + 20 - (index % 3) * 5));
        }
    }
    // Moving on posted every creature but the last.
    if (members.State() != TDataSetState::dsBrowse)
        members.Post();
}

void GameRecords::PutCreatureOnCurrentMap()
{
    if (!dmDb || !dmAccessDb || !dmDb->tabBeing || !dmDb->tabBeing->Active() || dmDb->tabBeing->IsEmpty())
        return;
    TTable &being = *dmDb->tabBeing;
    const int map = fieldOf(dmAccessDb->dsAdventure->DataSet(), "CurrentMap").toInt();
    const int adventure = fieldOf(dmDb->tabConfig, "CurrentAdventure").toInt();
    TField *creatureMap = being.FieldByName(QStringLiteral("ID_Map"));
    TField *creatureAdventure = being.FieldByName(QStringLiteral("ID_Adventure"));
    // A creature already in place is left untouched, so the table does not go into editing for
    // nothing.
    if (creatureMap->AsInteger() == map && creatureAdventure->AsInteger() == adventure)
        return;
    DbEnsureEditable editable(&being);
    creatureMap->SetAsInteger(map);
    creatureAdventure->SetAsInteger(adventure);
}

bool GameRecords::SelectCreatureInView(int creatureId)
{
    if (creatureId <= 0 || !dmDb || !dmDb->qryBeingsView || !dmDb->tabBeing)
        return false;
    TTable &being = *dmDb->tabBeing;
    TDataSet &list = *dmDb->qryBeingsView;
    // The creature table stops following the list while the list moves.
    TDataSource *master = being.MasterSource();
    // The saved master is put back below on both paths, whether the creature is found or not.
    being.SetMasterSource(nullptr);
    bool found = false;
    for (list.First(); !list.Eof(); list.Next()) {
        if (list.FieldByName(QStringLiteral("ID"))->AsInteger() == creatureId) {
            found = true;
            break;
        }
    }
    if (!found)
        list.First();
    being.SetMasterSource(master);
    return found;
}

bool GameRecords::UpdateSkillAllow()
{
    if (!dmDb || !dmDb->tabSkillClassAllow || !dmDb->tabClasses || !dmDb->tabSkills)
        return true;
    TTable &allowances = *dmDb->tabSkillClassAllow;
    TTable &classes = *dmDb->tabClasses;
    const QVariant skill = dmDb->tabSkills->FieldByName(QStringLiteral("ID"))->Value();
    TField *allowedSkill = allowances.FieldByName(QStringLiteral("Skill_ID"));
    TField *allowedClass = allowances.FieldByName(QStringLiteral("Class_ID"));
    for (classes.First(); !classes.Eof(); classes.Next()) {
        const QString className = classes.FieldByName(QStringLiteral("name"))->AsString();
        // FindNearest starts the scan at the skill's key, and the scan stops at the first row of
        // another skill. For skill 7 with classes Fighter and Wizard, and only (7, Fighter)
        // stored, Wizard gets a new (7, Wizard, "?") row.
        allowances.FindNearest({ skill });
        while (!allowances.Eof() && allowedSkill->Value() == skill && allowedClass->AsString() != className)
            allowances.Next();
        // No match means the scan ran off the table, reached another skill or stopped on a
        // different class.
        if (allowances.Eof() || allowedSkill->Value() != skill || allowedClass->AsString() != className) {
            allowances.Append();
            allowedSkill->SetValue(skill);
            allowedClass->SetAsString(className);
            allowances.FieldByName(QStringLiteral("Skill_Allow"))->SetAsString(QStringLiteral("?"));
            allowances.Post();
        }
    }
    // The callers stopped both tables' display before.
    allowances.EnableControls();
    classes.EnableControls();
    return true;
}
