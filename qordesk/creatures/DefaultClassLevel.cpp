/*
 * Decides from a race's row whether its creatures get their hit dice from class levels only, and
 * gives a creature of such a race the default class row when it has none. classLevelsOnly reads
 * the three race columns that both RacesByName (every race, keyed by name) and ClassLevelsOnly
 * (one race by ID) select. GiveWhenNeeded fetches the creature's race and its count of class rows
 * in one query, then asks ClassLevelsOnly and writes through AppendClass.
 */
#include "qordesk/creatures/DefaultClassLevel.h"

#include "platform/db/TField.h"
#include "platform/db/TQuery.h"
#include "platform/db/TTable.h"
#include "qordesk/core/data/TdmDb.h"

namespace {

// Takes classes, and neither racial dice nor racial levels.
bool classLevelsOnly(TQuery &race)
{
    // True only when all three hold: HasClasses is set, hd is blank after trimming and Level is 0
    // or below; a race with hd "2d8" gives false even when it takes classes.
    return race.FieldByName(QStringLiteral("HasClasses"))->AsBoolean()
        && race.FieldByName(QStringLiteral("hd"))->AsString().trimmed().isEmpty()
        && race.FieldByName(QStringLiteral("Level"))->AsInteger() <= 0;
}

} // namespace

const QString DefaultClassLevel::ClassId = QStringLiteral("Warrior");

QString DefaultClassLevel::Classes()
{
    // Level is 1, so this is ClassId followed by "1".
    return ClassId + QString::number(Level);
}

QHash<QString, bool> DefaultClassLevel::RacesByName(TDatabase *db)
{
    TQuery race;
    race.SetDatabase(db);
    race.SetSQL(QStringLiteral("select Name, HasClasses, hd, Level from race"));
    race.Open();
    QHash<QString, bool> races;
    for (; !race.Eof(); race.Next())
        races.insert(race.FieldByName(QStringLiteral("Name"))->AsString().toCaseFolded(), classLevelsOnly(race));
    return races;
}

bool DefaultClassLevel::ClassLevelsOnly(TDatabase *db, int raceId)
{
    TQuery race;
    race.SetDatabase(db);
    TdmDb::SetQuery(&race, QStringLiteral("select HasClasses, hd, Level from race where ID = :race"),
        { { QStringLiteral("race"), raceId } });
    race.Open();
    // An ID with no race row gives false.
    return !race.Eof() && classLevelsOnly(race);
}

void DefaultClassLevel::AppendClass(int creatureId, const QString &classId, int level)
{
    // Posts through the shared class table, whose current row becomes the new one; Level and
    // Level_Base start equal.
    TTable *classes = dmDb->tabCharClasses;
    classes->Append();
    classes->FieldByName(QStringLiteral("Class_ID"))->SetAsString(classId);
    classes->FieldByName(QStringLiteral("Being_ID"))->SetAsInteger(creatureId);
    classes->FieldByName(QStringLiteral("Level"))->SetAsInteger(level);
    classes->FieldByName(QStringLiteral("Level_Base"))->SetAsInteger(level);
    classes->FieldByName(QStringLiteral("Can_Advance"))->SetValue(true);
    classes->Post();
}

bool DefaultClassLevel::GiveWhenNeeded(int creatureId)
{
    TQuery creature;
    creature.SetDatabase(dmDb->db);
    TdmDb::SetQuery(&creature,
        QStringLiteral("select race_id, (select count(*) from char_classes where being_id = b.ID) as classes "
                       "from being b where ID = :creature"),
        { { QStringLiteral("creature"), creatureId } });
    creature.Open();
    // Nothing is added when the creature is missing, already has any class row, or its race has
    // hit dice or levels of its own.
    if (creature.Eof() || creature.FieldByName(QStringLiteral("classes"))->AsInteger() > 0
        || !ClassLevelsOnly(dmDb->db, creature.FieldByName(QStringLiteral("race_id"))->AsInteger()))
        return false;
    AppendClass(creatureId, ClassId, Level);
    return true;
}
