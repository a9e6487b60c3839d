#pragma once

#include "qordesk/creatures/screens/CreaturesScreensGlobal.h"

#include "platform/ui/TDBNavigator.h"

#include <QList>
#include <QString>

#include <functional>
#include <utility>

class QGridLayout;
class QLineEdit;
class QPushButton;
class QorDBgrid;
class QWidget;
class TDataSource;
class TDBLookupComboBox;

// The controls the creature windows are made of, each named as the screens name it and bound to its
// field.
namespace SheetControls {

// A data-aware control of the window bound to a field of the source.
template<typename Control>
Control *bound(QWidget *parent, const QString &name, TDataSource *source, const QString &fieldName)
{
    auto *control = new Control(parent);
    control->setObjectName(name);
    control->SetDataSource(source);
    control->SetDataField(fieldName);
    return control;
}

QORDESK_CREATURES_SCREENS_EXPORT QPushButton *button(
    QWidget *parent, const char *name, const QString &caption, const QString &hint = QString());

// A record grid over the source: (field, heading) per column, an empty heading shows the field's name.
QORDESK_CREATURES_SCREENS_EXPORT QorDBgrid *grid(QWidget *parent, const char *name, TDataSource *source,
    const QList<std::pair<QString, QString>> &columns, bool browseOnly = false);

QORDESK_CREATURES_SCREENS_EXPORT TDBNavigator *navigator(
    QWidget *parent, const char *name, TDataSource *source, const QList<TNavigateBtn> &buttons = {});

// A navigator's insert replaced by other work: the work runs and the insert does not happen.
QORDESK_CREATURES_SCREENS_EXPORT void replaceInsert(TDBNavigator *navigator, std::function<void()> work);

// The item grid's column of activity letters: shown as their meaning, chosen from a drop-down of three
// rows (letter and meaning), stored as the letter.
QORDESK_CREATURES_SCREENS_EXPORT void itemActivityChoice(QorDBgrid *grid, int col);

// The creature's age category ("cmbAgeCategory"): stores 0 to 3, shows "Adult" to "Venerable".
QORDESK_CREATURES_SCREENS_EXPORT QWidget *ageCategoryChoice(QWidget *parent, TDataSource *being);
// The same as the radio group "Age" ("grpAgeCategory"), one button a category.
QORDESK_CREATURES_SCREENS_EXPORT QWidget *ageCategoryGroup(QWidget *parent, TDataSource *being);

// The creature's encounter status ("cmbInEncounter"): stores 0 to 3, shows "No Encounter" to
// "Defeated - XP Done".
QORDESK_CREATURES_SCREENS_EXPORT QWidget *encounterStatusChoice(QWidget *parent, TDataSource *being);

// The creature's party ("cmbPlayerEncounter"): stores 10, 11 or 0, shows "Character Party",
// "Opposing Party" or "No Party".
QORDESK_CREATURES_SCREENS_EXPORT QWidget *partyChoice(QWidget *parent, TDataSource *being);

// Where the creature stands, by name: its group ("cmbBeingGroup", `group_id`), map ("cmbId_map", `Id_map`)
// and adventure ("cmbId_adventure", `Id_adventure`), each chosen from the list of them.
QORDESK_CREATURES_SCREENS_EXPORT TDBLookupComboBox *groupChoice(QWidget *parent, TDataSource *being);
QORDESK_CREATURES_SCREENS_EXPORT TDBLookupComboBox *mapChoice(QWidget *parent, TDataSource *being);
QORDESK_CREATURES_SCREENS_EXPORT TDBLookupComboBox *adventureChoice(QWidget *parent, TDataSource *being);

// A creature's hand ("PriHand_item", "OffHand_item"): the name of the item it holds, chosen from the
// creature's items; a choice is stored at once.
QORDESK_CREATURES_SCREENS_EXPORT QWidget *handItemChoice(
    QWidget *parent, const char *name, TDataSource *being, const char *field);

// Adds a caption and an edit box on the field, row by row, two pairs to a row from the given column; the
// edit refuses values outside the field's range. Edits are named "db<field>"; they are returned in the
// order of the fields.
QORDESK_CREATURES_SCREENS_EXPORT QList<QLineEdit *> addFieldEdits(QGridLayout *layout, QWidget *parent, TDataSource *source,
    const QList<std::pair<QString, QString>> &fields, int firstRow, int firstColumn = 0, int pairsPerRow = 2);

} // namespace SheetControls
