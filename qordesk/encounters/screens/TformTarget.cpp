/*
 * Shows and edits the current creature's target through controls bound to the shared creature data
 * source. ShowStoredType reads Target_type into the kind list, and m_shownFor remembers whose kind
 * the list shows, so UpdateTarget first resyncs the list when another creature has become current.
 * A kind click, a creature pick or a new point writes through CreatureTarget::Update and posts any
 * open edit; the list is then read back from the record. MapPointPending is raised by "Target By
 * Map" and lowered by every kind click and every update.
 */
#include "qordesk/encounters/screens/TformTarget.h"

#include "platform/db/TDataSet.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/sys/Dialogs.h"
#include "platform/ui/TDBEdit.h"
#include "platform/ui/TDBLookupComboBox.h"
#include "qordesk/core/data/DbEnsureEditable.h"
#include "qordesk/creatures/screens/CreatureScreenControls.h"
#include "qordesk/encounters/CreatureTarget.h"
#include "qordesk/shell/ScreenService.h"
#include "qorparts/QORtoolbar.h"

#include <QAction>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

// Set by the constructor; the destructor clears it only while it still points at this window, so a
// newer dialog keeps its pointer.
TformTarget *formTarget = nullptr;

namespace {
using Controls = CreatureScreenControls;

// Asks Controls::shared for the dsBeing source, offering dmDb's own dsBeing as the other choice,
// or null when dmDb does not exist yet.
TDataSource *creatureSource()
{
    return Controls::shared(&TdmAccessDb::dsBeing, dmDb ? dmDb->dsBeing : nullptr);
}

// Null unless the source has a dataset that is active and holds a row, so every caller covers a
// missing, closed or empty table with one null check.
TDataSet *creatureRecord()
{
    TDataSource *source = creatureSource();
    TDataSet *data = source ? source->DataSet() : nullptr;
    return data && data->Active() && !data->IsEmpty() ? data : nullptr;
}

// Binds an edit to the field and makes it read-only, so these coordinates are shown here but
// cannot be typed into.
TDBEdit *readOnlyEdit(QWidget *parent, const char *name, TDataSource *source, const char *field)
{
    auto *edit = Controls::bound<TDBEdit>(parent, QLatin1String(name), source, QLatin1String(field));
    edit->SetReadOnly(true);
    // Room for a place in feet with its tenth, whatever shares the row.
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("-00000.0")) + 12);
    return edit;
}
} // namespace

TformTarget::TformTarget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("formTarget"));
    setWindowTitle(QStringLiteral("Targeting"));
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    resize(420, 330);
    formTarget = this;
    TDataSource *being = creatureSource();

    toolbar = new QORtoolbar(this);
    toolbar->setObjectName(QStringLiteral("ToolBar1"));
    toolbar->addButton(QStringLiteral("Close"));
    toolbar->addButton(QStringLiteral("Help:tutorial/Debug.html"));
    QAction *updateRange = toolbar->addAction(QStringLiteral("Update the Range"));
    updateRange->setObjectName(QStringLiteral("butUpdateRange"));
    connect(updateRange, &QAction::triggered, this, [this] { UpdateTarget(); });

    auto *creature = new QGroupBox(QStringLiteral("Creature"), this);
    auto *creatureForm = new QFormLayout(creature);
    creatureForm->addRow(QStringLiteral("Name"), Controls::bound<TDBEdit>(creature, QStringLiteral("edName"), being, QStringLiteral("name")));
    auto *race = Controls::bound<TDBLookupComboBox>(creature, QStringLiteral("cmbRace"), being, QStringLiteral("race_id"));
    race->SetListSource(Controls::shared(&TdmAccessDb::dsRaceLookup, nullptr));
    race->SetKeyField(QStringLiteral("ID"));
    race->SetListField(QStringLiteral("Name"));
    race->SetReadOnly(true);
    creatureForm->addRow(QStringLiteral("Race"), race);
    auto *place = new QHBoxLayout;
    place->addWidget(readOnlyEdit(creature, "edLocX", being, "loc_x"));
    place->addWidget(readOnlyEdit(creature, "edLocY", being, "loc_y"));
    butPositionByMap = Controls::button(QStringLiteral("Position By Map"), "butPositionByMap", creature);
    place->addWidget(butPositionByMap);
    creatureForm->addRow(QStringLiteral("X, Y"), place);

    auto *target = new QGroupBox(QStringLiteral("Target Location"), this);
    auto *targetForm = new QFormLayout(target);
    dblstTargetType = new QListWidget(target);
    dblstTargetType->setObjectName(QStringLiteral("dblstTargetType"));
    // The rows go in this order because the code uses a row index directly as a CreatureTarget
    // kind: setCurrentRow(None), and currentRow() passed to showForType and
    // CreatureTarget::Update.
    for (const int type : { CreatureTarget::Creature, CreatureTarget::Location, CreatureTarget::None })
        dblstTargetType->addItem(CreatureTarget::TypeText(type));
    dblstTargetType->setMaximumHeight(70);
    targetForm->addRow(QStringLiteral("Type"), dblstTargetType);
    cmbCreatureLookup = Controls::bound<TDBLookupComboBox>(target, QStringLiteral("cmbCreatureLookup"), being, QStringLiteral("Target_id"));
    cmbCreatureLookup->SetListSource(
        Controls::shared(&TdmAccessDb::dsSecBeingsView, dbCreature ? dbCreature->dsSecBeingsView : nullptr));
    cmbCreatureLookup->SetKeyField(QStringLiteral("ID"));
    cmbCreatureLookup->SetListField(QStringLiteral("LkName"));
    targetForm->addRow(QStringLiteral("Creature"), cmbCreatureLookup);
    auto *point = new QHBoxLayout;
    point->addWidget(readOnlyEdit(target, "edTargetX", being, "Target_x"));
    point->addWidget(readOnlyEdit(target, "edTargetY", being, "Target_y"));
    butMapTarget = Controls::button(QStringLiteral("Target By Map"), "butMapTarget", target);
    point->addWidget(butMapTarget);
    lblMapHint = new QLabel(QStringLiteral("(now click on the map)"), target);
    lblMapHint->setObjectName(QStringLiteral("lblMapHint"));
    targetForm->addRow(QStringLiteral("X, Y"), point);
    // The hint has a line of its own, so the place it waits for stays readable beside it.
    targetForm->addRow(QString(), lblMapHint);
    targetForm->addRow(QStringLiteral("Target Range"),
        Controls::bound<TDBEdit>(target, QStringLiteral("edTargetRange"), being, QStringLiteral("Target_range")));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(toolbar);
    layout->addWidget(creature);
    layout->addWidget(target, 1);

    // itemClicked and activated fire only on user action, so the setCurrentRow calls in
    // ShowStoredType and SelectType never reach the handlers that write.
    connect(dblstTargetType, &QListWidget::itemClicked, this, [this] { dblstTargetTypeClick(); });
    connect(cmbCreatureLookup, &QComboBox::activated, this, [this] { cmbCreatureLookupClick(); });
    connect(butMapTarget, &QPushButton::clicked, this, &TformTarget::butMapTargetClick);

    lblMapHint->hide();
    ShowStoredType();
}

TformTarget::~TformTarget()
{
    if (formTarget == this)
        formTarget = nullptr;
}

namespace {

// The current record's ID, or 0 when there is no active, non-empty creature record, so in
// m_shownFor 0 also stands for no creature.
int currentCreatureId()
{
    TDataSet *record = creatureRecord();
    return record ? record->FieldByName(QStringLiteral("ID"))->AsInteger() : 0;
}

} // namespace

// Returns false after resyncing the list when it showed another creature's kind; UpdateTarget
// relies on the resync, not on the result.
bool TformTarget::showsCurrentCreature()
{
    if (m_shownFor == currentCreatureId())
        return true;
    ShowStoredType();
    return false;
}

// With no record the index is -1 and the None row is selected; a Target_type text for which
// TypeIndex gives a negative index does the same.
void TformTarget::ShowStoredType()
{
    TDataSet *record = creatureRecord();
    m_shownFor = currentCreatureId();
    const int type = record ? CreatureTarget::TypeIndex(record->FieldByName(QStringLiteral("Target_type"))->AsString()) : -1;
    dblstTargetType->setCurrentRow(type < 0 ? CreatureTarget::None : type);
    showForType(dblstTargetType->currentRow());
}

// Shows the given kind for the current creature without writing the record; setting m_shownFor
// keeps the next UpdateTarget from replacing it with the stored kind.
void TformTarget::SelectType(int type)
{
    m_shownFor = currentCreatureId();
    dblstTargetType->setCurrentRow(type);
    showForType(type);
}

// Creature shows the lookup with its caption, Location shows the map button, and None hides both.
void TformTarget::showForType(int type)
{
    const bool creature = type == CreatureTarget::Creature;
    cmbCreatureLookup->setVisible(creature);
    // The box goes with its caption.
    if (auto *form = qobject_cast<QFormLayout *>(cmbCreatureLookup->parentWidget()->layout()))
        if (QWidget *caption = form->labelForField(cmbCreatureLookup))
            caption->setVisible(creature);
    butMapTarget->setVisible(type == CreatureTarget::Location);
}

// A kind click cancels any pending map point, then forces any row outside Creature..Location, such
// as None or no selection (-1), to None before writing.
void TformTarget::dblstTargetTypeClick()
{
    MapPointPending = false;
    lblMapHint->hide();
    // The kind clicked is chosen for the creature that is current now.
    m_shownFor = currentCreatureId();
    int type = dblstTargetType->currentRow();
    if (type < CreatureTarget::Creature || type > CreatureTarget::Location) {
        type = CreatureTarget::None;
        dblstTargetType->setCurrentRow(type);
    }
    showForType(type);
    // Because m_shownFor was just set, the check inside UpdateTarget keeps the clicked kind
    // instead of resyncing to the stored one.
    UpdateTarget();
    if (TDataSet *record = creatureRecord())
        CreatureTarget::StoreRuleTarget(*record);
}

// Without a usable record the pick is ignored. The inner block ends the DbEnsureEditable guard
// before UpdateTarget runs. The kind becomes Creature even when the lookup has no key, and
// Target_id then stays as it was.
void TformTarget::cmbCreatureLookupClick()
{
    TDataSet *record = creatureRecord();
    if (!record)
        return;
    m_shownFor = currentCreatureId();
    {
        DbEnsureEditable editable(record);
        record->FieldByName(QStringLiteral("Target_type"))->SetAsString(CreatureTarget::TypeText(CreatureTarget::Creature));
        const QVariant chosen = cmbCreatureLookup->KeyValue();
        if (!chosen.isNull())
            record->FieldByName(QStringLiteral("Target_id"))->SetAsInteger(chosen.toInt());
    }
    UpdateTarget();
    CreatureTarget::StoreRuleTarget(*record);
}

// Only raises the flag and shows the hint; the wait ends with the next UpdateTarget or kind click,
// since both clear it.
void TformTarget::butMapTargetClick()
{
    MapPointPending = true;
    lblMapHint->show();
}

// Without a usable record it returns 0 after clearing the wait, leaving the list as it was.
double TformTarget::UpdateTarget(double x, double y)
{
    MapPointPending = false;
    lblMapHint->hide();
    TDataSet *record = creatureRecord();
    if (!record)
        return 0;
    // Another creature became current since the kind was shown: the target is worked out with that
    // creature's own kind, never with the one shown for the creature before.
    showsCurrentCreature();
    const int type = dblstTargetType->currentRow();
    const CreatureTarget::Result result = CreatureTarget::Update(*record, type, x, y);
    // A control of the dialog (the creature list) may have begun the edit, and then the step above
    // left it open: the target is whole now and is stored.
    if (record->State() == TDataSetState::dsEdit)
        record->Post();
    // Read back after the post, so the list shows the kind that Update actually stored.
    ShowStoredType();
    // No creature picked yet is no fault; an ID that names no creature is.
    if (!result.found && record->FieldByName(QStringLiteral("Target_id"))->AsInteger() > 0)
        Dialogs::notice(QStringLiteral("The target is not a creature: only a creature can be a creature target."));
    // Example: with Target_id 0 the range is returned quietly; with Target_id 17 and no match, the
    // notice is shown first.
    return result.range;
}
