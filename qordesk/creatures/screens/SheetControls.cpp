/*
 * Builds the controls the creature windows are made of. Each factory makes a widget under the
 * given parent, names it, binds it to a source and field, and returns it for the caller to lay
 * out. Lookup boxes take their list source from a data module, or a null list source when that
 * module does not exist. The fixed value lists pair a stored code with a shown word, and the age
 * list serves both a combo and a radio group. replaceInsert and itemActivityChoice add behaviour
 * to an existing navigator or grid, and handItemChoice posts the record and queues a recalculation
 * as soon as a hand's item is chosen.
 */
#include "qordesk/creatures/screens/SheetControls.h"

#include "platform/db/EAbort.h"
#include "platform/ui/DataSetAction.h"
#include "platform/ui/TDBLookupComboBox.h"
#include "platform/ui/TDBRadioGroup.h"
#include "platform/ui/TtsColumn.h"
#include "platform/ui/TtsComboGrid.h"
#include "platform/ui/TtsGrid.h"
#include "qordesk/core/data/TdmAccessDb.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/records/RecalcQueue.h"
#include "qordesk/core/services/QORmanager.h"
#include "platform/db/TDataSet.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "qordesk/creatures/CreatureAttackRows.h"
#include "qordesk/creatures/screens/ChallengeRatingEdit.h"
#include "qordesk/creatures/screens/RangedDBEdit.h"
#include "qordesk/creatures/screens/ValueListComboBox.h"
#include "qorparts/QorDBgrid.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace SheetControls {

QPushButton *button(QWidget *parent, const char *name, const QString &caption, const QString &hint)
{
    auto *made = new QPushButton(caption, parent);
    made->setObjectName(QLatin1String(name));
    made->setToolTip(hint);
    return made;
}

// Columns go in from 1 upward in the order given, each 90 wide, so the second pair lands in grid
// column 2. An empty heading falls back to the field name: ("HP", "") is headed "HP".
QorDBgrid *grid(QWidget *parent, const char *name, TDataSource *source,
    const QList<std::pair<QString, QString>> &columns, bool browseOnly)
{
    auto *made = new QorDBgrid(parent);
    made->setObjectName(QLatin1String(name));
    int col = 1;
    for (const auto &[field, heading] : columns)
        made->InsertColumn(col++, field, heading.isEmpty() ? field : heading)->SetWidth(90);
    made->SetRowSelectMode(TtsRowSelectMode::rsSingle);
    // Browse mode is set only when asked; otherwise the grid keeps the mode it starts in.
    if (browseOnly)
        made->SetGridMode(TtsGridMode::gmBrowse);
    made->SetDataSource(source);
    return made;
}

TDBNavigator *navigator(
    QWidget *parent, const char *name, TDataSource *source, const QList<TNavigateBtn> &buttons)
{
    auto *made = new TDBNavigator(parent);
    made->setObjectName(QLatin1String(name));
    made->SetDataSource(source);
    // An empty list leaves the navigator's own choice of buttons alone rather than hiding every
    // button.
    if (!buttons.isEmpty())
        made->SetVisibleButtons(buttons);
    return made;
}

QList<QLineEdit *> addFieldEdits(QGridLayout *layout, QWidget *parent, TDataSource *source,
    const QList<std::pair<QString, QString>> &fields, int firstRow, int firstColumn, int pairsPerRow)
{
    QList<QLineEdit *> edits;
    int index = 0;
    for (const auto &[field, caption] : fields) {
        // Fields fill a row before moving down, label then edit. With firstRow 0, firstColumn 0
        // and two pairs a row, index 1 puts its label in column 2 and its edit in column 3, and
        // index 2 starts row 1 at column 0.
        const int row = firstRow + index / pairsPerRow;
        const int column = firstColumn + 2 * (index % pairsPerRow);
        auto *label = new QLabel(caption.isEmpty() ? field : caption, parent);
        const QString name = QStringLiteral("db") + field;
        // A field named "CR", in any case, gets the challenge-rating edit; every other field gets
        // a RangedDBEdit.
        TDBEdit *edit = field.compare(QLatin1String("CR"), Qt::CaseInsensitive) == 0
            ? static_cast<TDBEdit *>(bound<ChallengeRatingEdit>(parent, name, source, field))
            : bound<RangedDBEdit>(parent, name, source, field);
        edit->setMinimumWidth(40);
        // The caption's shortcut, if it has one, moves the focus to its edit.
        label->setBuddy(edit);
        layout->addWidget(label, row, column);
        layout->addWidget(edit, row, column + 1);
        edits.append(edit);
        ++index;
    }
    return edits;
}

QWidget *handItemChoice(QWidget *parent, const char *name, TDataSource *being, const char *field)
{
    auto *item = new TDBLookupComboBox(parent);
    item->setObjectName(QLatin1String(name));
    item->SetDataSource(being);
    item->SetDataField(QLatin1String(field));
    // The list is the item instances, matched on ID and shown by Name.
    item->SetListSource(dmAccessDb ? dmAccessDb->dsItemInst : nullptr);
    item->SetKeyField(QStringLiteral("ID"));
    item->SetListField(QStringLiteral("Name"));
    // The hand takes another of the creature's items here; the choice is stored at once and the creature
    // recalculated, so that its attack and its stat block follow the weapon in hand.
    QObject::connect(item, &QComboBox::activated, item, [item] {
        TDataSet *creature = item->DataSource() ? item->DataSource()->DataSet() : nullptr;
        // A choice the field refused is still held by the box.
        if (!creature || creature->State() == TDataSetState::dsBrowse || item->DataLink().Modified())
            return;
        // The post runs through DataSetAction, which reports whether it succeeded; a failed post
        // recalculates nothing.
        const bool stored = DataSetAction::run([creature] { creature->Post(); });
        if (!stored)
            return;
        // The weapon in hand decides which attack leads: the attacks and the stat block are worked out again.
        if (TField *id = creature->FindField(QStringLiteral("ID")))
            RecalcQueue::Program().SetFlags(id->AsInteger(), CreatModFlags::mfAttacks, true);
        // The refresh is skipped when there is no manager.
        if (manager)
            manager->RequestRefresh(QStringLiteral("Creature"), true);
    });
    return item;
}

namespace {

// Key "ID" and shown field "Name" are the defaults; mapChoice is the only caller that overrides
// them.
TDBLookupComboBox *placeChoice(QWidget *parent, const char *name, TDataSource *being, const char *field,
    TDataSource *list, const char *key = "ID", const char *shown = "Name")
{
    auto *made = new TDBLookupComboBox(parent);
    made->setObjectName(QLatin1String(name));
    made->SetDataSource(being);
    made->SetDataField(QLatin1String(field));
    made->SetListSource(list);
    made->SetKeyField(QLatin1String(key));
    made->SetListField(QLatin1String(shown));
    return made;
}

} // namespace

TDBLookupComboBox *groupChoice(QWidget *parent, TDataSource *being)
{
    return placeChoice(parent, "cmbBeingGroup", being, "group_id", dmAccessDb ? dmAccessDb->dsGroup : nullptr);
}

TDBLookupComboBox *mapChoice(QWidget *parent, TDataSource *being)
{
    // Maps come from dmDb, not dmAccessDb, and are matched on Map_ID and shown by map.
    return placeChoice(
        parent, "cmbId_map", being, "Id_map", dmDb ? dmDb->dsMapsLookup : nullptr, "Map_ID", "map");
}

TDBLookupComboBox *adventureChoice(QWidget *parent, TDataSource *being)
{
    return placeChoice(
        parent, "cmbId_adventure", being, "Id_adventure", dmAccessDb ? dmAccessDb->dsAdventure : nullptr);
}

namespace {

QWidget *valueChoice(QWidget *parent, const char *name, TDataSource *being, const char *field,
    std::initializer_list<std::pair<const char *, const char *>> values)
{
    auto *made = new ValueListComboBox(parent);
    made->setObjectName(QLatin1String(name));
    // Each pair is (stored, shown); the box lists them in the order given.
    for (const auto &[stored, shown] : values)
        made->AddValue(QLatin1String(stored), QLatin1String(shown));
    made->SetDataSource(being);
    made->SetDataField(QLatin1String(field));
    return made;
}

} // namespace

namespace {

// One list shared by the age combo and the age radio group, so both store and show the same four
// codes in the same order.
const std::initializer_list<std::pair<const char *, const char *>> ageCategories
    = { { "0", "Adult" }, { "1", "Middle Age" }, { "2", "Old" }, { "3", "Venerable" } };

} // namespace

QWidget *ageCategoryChoice(QWidget *parent, TDataSource *being)
{
    return valueChoice(parent, "cmbAgeCategory", being, "AgeCategory", ageCategories);
}

QWidget *ageCategoryGroup(QWidget *parent, TDataSource *being)
{
    auto *made = new TDBRadioGroup(parent);
    made->setObjectName(QStringLiteral("grpAgeCategory"));
    made->setTitle(QStringLiteral("Age"));
    QStringList values, captions;
    // Captions and values are built from the same list in the same order, so button 0 shows
    // "Adult" and stores "0".
    for (const auto &[stored, shown] : ageCategories) {
        values.append(QLatin1String(stored));
        captions.append(QLatin1String(shown));
    }
    made->SetItems(captions);
    made->SetValues(values);
    made->SetDataSource(being);
    made->SetDataField(QStringLiteral("AgeCategory"));
    return made;
}

QWidget *encounterStatusChoice(QWidget *parent, TDataSource *being)
{
    return valueChoice(parent, "cmbInEncounter", being, "InEncounter",
        { { "0", "No Encounter" }, { "1", "In Encounter" }, { "2", "Defeated" }, { "3", "Defeated - XP Done" } });
}

QWidget *partyChoice(QWidget *parent, TDataSource *being)
{
    // The shown order is the list's order, so "No Party" (0) comes last, after 10 and 11.
    return valueChoice(parent, "cmbPlayerEncounter", being, "PlayerEncounter",
        { { "10", "Character Party" }, { "11", "Opposing Party" }, { "0", "No Party" } });
}

void replaceInsert(TDBNavigator *navigator, std::function<void()> work)
{
    // Only the insert button is intercepted; every other button goes through as usual.
    navigator->SetBeforeAction([work = std::move(work)](TDBNavigator *, TNavigateBtn button) {
        if (button != TNavigateBtn::nbInsert)
            return;
        work();
        // Abort comes after the work, so the work finishes before the navigator's own insert is
        // cancelled.
        Abort();
    });
}

namespace {

// The drop-down in itemActivityChoice fills rows 1 to 3 from these pairs, one row a pair.
const std::pair<const char *, const char *> activityLetters[]
    = { { "C", "Carried" }, { "E", "Equipped (worn/held)" }, { "S", "Stored (elsewhere)" } };

// Matching ignores case, so "e" gives "Equipped (worn/held)". An unknown or empty letter comes
// back as it is.
QString itemActivityText(const QString &letter)
{
    for (const auto &[code, text] : activityLetters)
        if (letter.compare(QLatin1String(code), Qt::CaseInsensitive) == 0)
            return QLatin1String(text);
    return letter;
}

} // namespace

void itemActivityChoice(QorDBgrid *grid, int col)
{
    grid->Col(col)->SetButtonType(TtsButtonType::btCombo);
    // The handler is called for each combo the grid opens, so the column number filters out every
    // other column.
    grid->SetOnComboInit([col](TtsCustomGrid *, TtsComboGrid &combo, int comboCol, int) {
        if (comboCol != col)
            return;
        TtsGrid *list = combo.Grid();
        // Two columns, letter then meaning, and one row a letter. Value column 1 makes the combo
        // give back the letter, not the meaning.
        list->SetCols(2);
        list->SetRows(3);
        for (int row = 1; row <= 3; ++row) {
            list->SetCell(1, row, QLatin1String(activityLetters[row - 1].first));
            list->SetCell(2, row, QLatin1String(activityLetters[row - 1].second));
        }
        combo.SetValueCol(1);
    });
    // The status shows as its word; the letter is what is stored.
    grid->SetOnCellLoaded([col](TtsCustomGrid *, int loadedCol, int, QVariant &value) {
        if (loadedCol == col)
            value = itemActivityText(value.toString());
    });
    grid->SetOnCellEdit([col](TtsCustomGrid *, int editedCol, int, QVariant &value) {
        if (editedCol != col)
            return;
        // The shown word goes back to its letter, so "stored (elsewhere)" becomes "S". A value
        // matching no word is left as typed, so a typed "S" stays "S".
        for (const auto &[code, text] : activityLetters)
            if (value.toString().compare(QLatin1String(text), Qt::CaseInsensitive) == 0)
                value = QLatin1String(code);
    });
    // A letter chosen is stored at once: a row left in edit would lose it to the next window's refresh.
    grid->SetOnCellChanged([col](TtsCustomGrid *sender, int changedCol, int) {
        if (changedCol != col)
            return;
        // The sender is the grid these handlers were set on, so the cast holds.
        TDataSet *items = static_cast<QorDBgrid *>(sender)->DataSet();
        DataSetAction::run([items] { CreatureAttackRows::PostIfEditing(items); });
    });
}

} // namespace SheetControls
