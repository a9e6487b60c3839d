/*
 * Opens the screen that edits a data set's current record. Item and ability tables are routed by
 * their table name, weapon rows through the creature's item instances, and everything else through
 * the table-definitions row named after the data set. That row's ViewFunc gives the field and the
 * locator. ShowRecordOnScreen parses the locator, moves the named table with RecordLocator and
 * then activates the screen. These steps move the current row of the definitions, target and item
 * tables they touch.
 */
#include "qordesk/core/services/RecordScreens.h"

#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/sys/Dialogs.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/services/CreatureServices.h"
#include "qordesk/core/services/ProgramFrame.h"
#include "qordesk/core/services/QORmanager.h"
#include "qordesk/core/services/RecordLocator.h"
#include "qorparts/data/QorTable.h"
#include "qorparts/data/QroDS.h"

namespace {

// Shows the item editor bound to the source.
void editItems(TDataSource *source)
{
    // The shown screen is bound only when it turns out to be an item editor. Otherwise nothing is
    // bound, and callers still report success.
    if (CreatureServices::ItemEditorScreen *editor = CreatureServices::AsItemEditor(
            ProgramFrame::Current().ShowScreen(QStringLiteral("TformItem"), true, true, QString())))
        editor->SetItemSource(source);
}

bool editByDefinition(TDataSet *dataSet)
{
    // The definitions row is found by the data set's object name, so an unnamed data set has no
    // editing screen.
    if (!dmDb || !dmDb->tabDef || !dmDb->tabDef->Active() || dataSet->objectName().isEmpty())
        return false;
    TTable &definitions = *dmDb->tabDef;
    if (!definitions.Locate(QStringLiteral("ProgName"), dataSet->objectName()))
        return false;
    // ViewFunc is "field:locator", split at its first colon. For example,
    // "Race_ID:Races:ID:TformRace" reads Race_ID from the data set and passes "Races:ID:TformRace"
    // on as the locator.
    const QString viewFunction = definitions.FieldByName(QStringLiteral("ViewFunc"))->AsString();
    const qsizetype colon = viewFunction.indexOf(u':');
    if (colon < 0)
        return false;
    TField *field = dataSet->FindField(viewFunction.left(colon));
    if (!field)
        return false;
    return RecordScreens::ShowRecordOnScreen(viewFunction.mid(colon + 1), field->Value());
}

} // namespace

bool RecordScreens::ShowRecordOnScreen(const QString &locator, const QVariant &value)
{
    // Parts beyond the third are ignored. The table must be a TTable found by its description, and
    // a null or invalid value is refused before any search.
    const QStringList parts = locator.split(u':');
    if (parts.size() < 3)
        return false;
    auto *table = qobject_cast<TTable *>(QroDS::findDataSet(parts.at(0)));
    if (!table || !value.isValid() || value.isNull())
        return false;
    if (!RecordLocator::Locate(table, parts.at(1), value))
        return false;
    // The result is the screen activation's own result. The table has already been moved even if
    // activation fails.
    return ProgramFrame::Current().ActivateScreen(parts.at(2));
}

bool RecordScreens::EditRecord(TDataSet *dataSet)
{
    if (!dataSet)
        return false;
    auto *table = qobject_cast<QorTable *>(dataSet);
    if (!table)
        return editByDefinition(dataSet);
    // Names are compared in lower case, up to the first dot, so "ItemInst.db" counts as
    // "iteminst".
    const QString name = table->TableName().toLower().section(u'.', 0, 0);
    if (name == QLatin1String("itemclass") || name == QLatin1String("iteminst")
        || name == QLatin1String("itemmaps") || name == QLatin1String("itemrace")) {
        editItems(table->PartnerDataSource());
        return true;
    }
    // This branch returns true whether or not the weapon's item was found. Only a missing instance
    // table gives false.
    if (name == QLatin1String("creat_attacks_weap")) {
        if (!dmDb || !dmDb->tabItemInst)
            return false;
        // A weapon whose item was deleted or given away opens no other item in its place.
        if (LocateWeaponItem(table, dmDb->tabItemInst))
            editItems(dmDb->tabItemInst->PartnerDataSource());
        return true;
    }
    if (name == QLatin1String("race_ab") || name == QLatin1String("char_abilities")
        || name == QLatin1String("class_features") || name == QLatin1String("xxx_yyy")) {
        // Without a manager the ability tables do nothing, yet the call still reports that it
        // handled the record.
        if (manager)
            manager->SelectAbility(table->PartnerDataSource(), false);
        return true;
    }
    return editByDefinition(dataSet);
}

bool RecordScreens::LocateWeaponItem(TDataSet *weapons, TDataSet *items)
{
    // When these preconditions fail the user gets no notice. A null or unset WeaponID, or an ID
    // that no item has, does show the notice.
    if (!weapons || !weapons->Active() || weapons->IsEmpty() || !items || !items->Active())
        return false;
    const QVariant weapon = weapons->FieldByName(QStringLiteral("WeaponID"))->Value();
    if (!weapon.isNull() && weapon.isValid()) {
        // The bookmark is taken before the scan so that a failed search can return the items to
        // the row they were on.
        const TBookmark where = items->GetBookmark();
        const qint64 wanted = weapon.toLongLong();
        // A match returns at once, leaving the items on the matching row. The IDs are compared as
        // integers, after WeaponID is read as a 64-bit number.
        for (items->First(); !items->Eof(); items->Next())
            if (items->FieldByName(QStringLiteral("ID"))->AsInteger() == wanted)
                return true;
        if (items->BookmarkValid(where))
            items->GotoBookmark(where);
    }
    Dialogs::notice(QStringLiteral("The creature has no item for this weapon."));
    return false;
}
