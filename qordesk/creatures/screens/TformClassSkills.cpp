/*
 * Edits, in memory, which skills each class takes as class skills and which as cross-class skills,
 * then writes them back into each class's Vars memo. Load reads every class's V_Class and V_Cross
 * texts into lstClasses and the skill names into lstSkills, and cmbBy chooses whether the grid
 * walks classes or skills. On each record change, dsDataChange first carries the three visible
 * lists back into lstClasses for the record being left, then fillLists rebuilds them for the new
 * record. Move shifts selected entries between lists and marks them modified. Save carries the
 * shown lists and writes every class found in lstClasses, while Cancel reloads everything.
 */
#include "qordesk/creatures/screens/TformClassSkills.h"

#include "qordesk/creatures/ClassSkillText.h"
#include "qordesk/creatures/screens/SheetControls.h"

#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/ui/DataSetAction.h"
#include "qordesk/core/data/DbEnsureEditable.h"
#include "qordesk/core/data/TdbCreature.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/records/VarsMemo.h"
#include "qordesk/shell/ScreenService.h"
#include "qorparts/QORtoolbar.h"
#include "qorparts/QorDBgrid.h"
#include "qorparts/data/QorTable.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

// Points to the open screen while one exists; the constructor sets it and the destructor clears it
// only if it still points to that screen.
TformClassSkills *formClassSkills = nullptr;

namespace {

// The lists keep their entries sorted, so a moved entry lands in order, and they let the user pick
// several rows at once for Move.
QListWidget *skillList(QWidget *parent, const char *name)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(QLatin1String(name));
    list->setSortingEnabled(true);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    return list;
}

// Gives the text of every row in the list's sorted order; an empty list gives an empty result.
QStringList entries(const QListWidget *list)
{
    QStringList names;
    for (int row = 0; row < list->count(); ++row)
        names.append(list->item(row)->text());
    return names;
}

} // namespace

TformClassSkills::TformClassSkills(QWidget *parent)
    : QWidget(parent)
{
    formClassSkills = this;
    setObjectName(QStringLiteral("formClassSkills"));
    setWindowTitle(QStringLiteral("Class Skills"));
    resize(860, 520);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    tbClassSkills = new QORtoolbar(this);
    tbClassSkills->setObjectName(QStringLiteral("tbClassSkills"));
    tbClassSkills->addButton(QStringLiteral("Close"));
    tbClassSkills->addButton(QStringLiteral("Dock"));
    tbClassSkills->SetDocked(true);
    layout->addWidget(tbClassSkills);

    auto *body = new QHBoxLayout;
    body->setContentsMargins(6, 0, 6, 6);
    auto *left = new QVBoxLayout;
    auto *by = new QHBoxLayout;
    by->addWidget(new QLabel(QStringLiteral("View By"), this));
    cmbBy = new QComboBox(this);
    cmbBy->setObjectName(QStringLiteral("cmbBy"));
    cmbBy->addItems({ QStringLiteral("Class"), QStringLiteral("Skill") });
    by->addWidget(cmbBy, 1);
    left->addLayout(by);
    ds = new TDataSource(this);
    ds->setObjectName(QStringLiteral("ds"));
    grid = SheetControls::grid(this, "grid", ds, { { "Name", "Name" } }, true);
    left->addWidget(grid, 1);
    left->addWidget(SheetControls::navigator(this, "navClasses", ds));
    edName = new QLineEdit(this);
    edName->setObjectName(QStringLiteral("edName"));
    edName->setReadOnly(true);
    left->addWidget(edName);
    body->addLayout(left, 1);

    auto *lists = new QGridLayout;
    labAvail = new QLabel(QStringLiteral("Unassigned Skills"), this);
    labAvail->setObjectName(QStringLiteral("labAvail"));
    lstAvail = skillList(this, "lstAvail");
    lstClass = skillList(this, "lstClass");
    lstCross = skillList(this, "lstCross");
    lists->addWidget(labAvail, 0, 0);
    lists->addWidget(new QLabel(QStringLiteral("Class Skill"), this), 0, 1);
    lists->addWidget(new QLabel(QStringLiteral("Cross Class Skill"), this), 0, 2);
    lists->addWidget(lstAvail, 1, 0);
    lists->addWidget(lstClass, 1, 1);
    lists->addWidget(lstCross, 1, 2);
    // Each move button calls Move with the two lists bound when it was made, so one slot serves
    // all six directions.
    auto moveButton = [this](const char *name, const QString &caption, QListWidget *from, QListWidget *to) {
        QPushButton *made = SheetControls::button(this, name, caption);
        connect(made, &QPushButton::clicked, this, [this, from, to] { Move(from, to); });
        return made;
    };
    auto *availButtons = new QVBoxLayout;
    availButtons->addWidget(
        moveButton("butAddClass", QStringLiteral("Add as Class Skill"), lstAvail, lstClass));
    availButtons->addWidget(
        moveButton("butAddCross", QStringLiteral("Add as Cross Skill"), lstAvail, lstCross));
    auto *classButtons = new QVBoxLayout;
    classButtons->addWidget(moveButton("butRemoveClass", QStringLiteral("Remove"), lstClass, lstAvail));
    classButtons->addWidget(
        moveButton("butClassToCross", QStringLiteral("Move to Cross Skill"), lstClass, lstCross));
    auto *crossButtons = new QVBoxLayout;
    crossButtons->addWidget(moveButton("butRemoveCross", QStringLiteral("Remove"), lstCross, lstAvail));
    crossButtons->addWidget(
        moveButton("butCrossToClass", QStringLiteral("Move to Class Skill"), lstCross, lstClass));
    lists->addLayout(availButtons, 2, 0);
    lists->addLayout(classButtons, 2, 1);
    lists->addLayout(crossButtons, 2, 2);
    auto *save = new QHBoxLayout;
    butSave = SheetControls::button(this, "butSave", QStringLiteral("Save All Changes"));
    butCancel = SheetControls::button(this, "butCancel", QStringLiteral("Cancel All Changes"));
    save->addStretch();
    save->addWidget(butSave);
    save->addWidget(butCancel);
    lists->addLayout(save, 3, 0, 1, 3);
    body->addLayout(lists, 3);
    layout->addLayout(body, 1);

    connect(cmbBy, &QComboBox::currentIndexChanged, this, &TformClassSkills::cmbByChange);
    connect(butSave, &QPushButton::clicked, this, &TformClassSkills::butSaveClick);
    connect(butCancel, &QPushButton::clicked, this, &TformClassSkills::butCancelClick);
    // The data source reports field changes as well as record moves; dsDataChange tells them apart
    // by comparing the current record's key.
    ds->SetOnDataChange([this](TDataSource *, TField *) { dsDataChange(false); });
    // Load ends in cmbByChange, which picks the grid's data set and fills the lists, so it must
    // run after the combo and the lists exist.
    Load();
}

TformClassSkills::~TformClassSkills()
{
    // Drops the callback so nothing calls back into this screen once its destruction has begun.
    ds->SetOnDataChange({});
    if (formClassSkills == this)
        formClassSkills = nullptr;
}

void TformClassSkills::Load()
{
    lstClasses.clear();
    lstSkills.clear();
    // Without either data module the maps stay empty and the lists are not refilled.
    if (!dmDb || !dbCreature)
        return;
    TDataSet *classes = dbCreature->tabClassesLookup;
    if (classes->Active())
        for (classes->First(); !classes->Eof(); classes->Next()) {
            // Each class's Vars memo holds its skill texts under V_Class and V_Cross; other
            // entries of the memo are kept here and on save.
            const VarsMemo vars(classes->FieldByName(QStringLiteral("Vars"))->AsString());
            lstClasses.insert(classes->FieldByName(QStringLiteral("Name"))->AsString(),
                SkillType { vars.value(QStringLiteral("V_Class")), vars.value(QStringLiteral("V_Cross")) });
        }
    TDataSet *skills = dmDb->tabSkillLookup;
    if (skills->Active())
        for (skills->First(); !skills->Eof(); skills->Next())
            lstSkills.append(skills->FieldByName(QStringLiteral("Name"))->AsString());
    cmbByChange();
}

void TformClassSkills::cmbByChange()
{
    ByClass = cmbBy->currentIndex() == 0;
    // By class the grid walks tabCls; by skill it walks the skill lookup table, and the three
    // lists then hold class names instead of skills.
    ds->SetDataSet(
        ByClass ? (dbCreature ? dbCreature->tabCls : nullptr) : (dmDb ? dmDb->tabSkillLookup : nullptr));
    // Forgetting the current record lets dsDataChange refill for the new view. Clearing
    // ListsModified first means moves on the lists shown now are not carried into lstClasses.
    CurrentSkillID = -1;
    CurrentClassName.clear();
    ListsModified = false;
    dsDataChange(false);
}

QString TformClassSkills::currentName() const
{
    TDataSet *set = ds->DataSet();
    // No data set, a closed one or one with no records gives an empty name, which matches no
    // class.
    if (!set || !set->Active() || set->IsEmpty())
        return QString();
    return set->FieldByName(QStringLiteral("Name"))->AsString();
}

int TformClassSkills::currentSkillId() const
{
    TDataSet *set = ds->DataSet();
    // -1 stands for no record, the same value CurrentSkillID is reset to.
    if (!set || !set->Active() || set->IsEmpty())
        return -1;
    return set->FieldByName(QStringLiteral("ID"))->AsInteger();
}

void TformClassSkills::carryLists()
{
    // Nothing has moved since the lists were filled, so lstClasses already matches them.
    if (!ListsModified)
        return;
    if (ByClass) {
        // CurrentClassName still names the class being left, because dsDataChange updates it only
        // after this call.
        auto found = lstClasses.find(CurrentClassName);
        if (found != lstClasses.end()) {
            found->ClassSkills = ClassSkillText::Join(entries(lstClass));
            found->CrossSkills = ClassSkillText::Join(entries(lstCross));
        }
        return;
    }
    // The skill being left: each class names it in the list it stands in now, and in no other.
    const QString skill = edName->text();
    const QStringList inClass = entries(lstClass);
    const QStringList inCross = entries(lstCross);
    for (auto it = lstClasses.begin(); it != lstClasses.end(); ++it) {
        it->ClassSkills = ClassSkillText::WithName(it->ClassSkills, skill, inClass.contains(it.key()));
        it->CrossSkills = ClassSkillText::WithName(it->CrossSkills, skill, inCross.contains(it.key()));
    }
}

void TformClassSkills::dsDataChange(bool fromSave)
{
    if (ByClass) {
        const QString name = currentName();
        // Field edits of the same record also raise the callback, and comparing names keeps them
        // from refilling the lists and losing moves. A save passes fromSave so the lists are
        // carried and refilled anyway.
        if (name == CurrentClassName && !fromSave)
            return;
        // Carries the lists before the name changes, so they go to the class they were filled for.
        carryLists();
        CurrentClassName = name;
    } else {
        const int id = currentSkillId();
        // Skills are told apart by ID, so two skills sharing a name are still different records.
        if (id == CurrentSkillID && !fromSave)
            return;
        carryLists();
        CurrentSkillID = id;
    }
    // fillLists looks the class up by this text, so it must be set before the lists are rebuilt.
    edName->setText(currentName());
    fillLists();
}

void TformClassSkills::fillLists()
{
    lstAvail->clear();
    lstClass->clear();
    lstCross->clear();
    // Freshly filled lists match lstClasses, so there is nothing to carry until Move runs.
    ListsModified = false;
    labAvail->setText(ByClass ? QStringLiteral("Unassigned Skills") : QStringLiteral("Unassigned Classes"));
    auto place = [this](const QString &entry, const SkillType &type, const QString &skill) {
        // Kind 0 places the entry in the class list, 1 in the cross list, and any other value in
        // the unassigned list.
        const int kind = ClassSkillText::Kind(type.ClassSkills, type.CrossSkills, skill);
        (kind == 0 ? lstClass : kind == 1 ? lstCross : lstAvail)->addItem(entry);
    };
    if (ByClass) {
        const auto found = lstClasses.constFind(edName->text());
        // A class missing from lstClasses, such as one added after Load, leaves all three lists
        // empty.
        if (found == lstClasses.constEnd())
            return;
        for (const QString &skill : lstSkills)
            place(skill, *found, skill);
    } else {
        // By skill, each entry is a class name, placed according to whether that class's texts
        // name the skill shown in edName.
        for (auto it = lstClasses.constBegin(); it != lstClasses.constEnd(); ++it)
            place(it.key(), *it, edName->text());
    }
}

void TformClassSkills::Move(QListWidget *from, QListWidget *to)
{
    // Walks from the last row up, so taking a row out does not shift the rows still to be visited.
    for (int row = from->count() - 1; row >= 0; --row)
        if (from->item(row)->isSelected()) {
            to->addItem(from->item(row)->text());
            // takeItem hands the item back without an owner, so it is deleted here after its text
            // has been copied.
            delete from->takeItem(row);
            ListsModified = true;
        }
}

void TformClassSkills::butSaveClick()
{
    // Forces the shown lists into lstClasses even though the record has not changed, and refills
    // them.
    dsDataChange(true);
    if (!dbCreature)
        return;
    TDataSet *classes = dbCreature->tabClassesLookup;
    DataSetAction::run([this, classes] {
        for (classes->First(); !classes->Eof(); classes->Next()) {
            const auto found = lstClasses.constFind(classes->FieldByName(QStringLiteral("Name"))->AsString());
            // Classes added since Load are not in lstClasses and keep their Vars as they are.
            if (found == lstClasses.constEnd())
                continue;
            VarsMemo vars(classes->FieldByName(QStringLiteral("Vars"))->AsString());
            vars.setValue(QStringLiteral("V_Class"), found->ClassSkills);
            vars.setValue(QStringLiteral("V_Cross"), found->CrossSkills);
            DbEnsureEditable editable(classes);
            classes->FieldByName(QStringLiteral("Vars"))->SetAsString(vars.text());
        }
    });
}

void TformClassSkills::butCancelClick()
{
    // Rereading the database replaces lstClasses, so every unsaved change from either view is
    // lost.
    Load();
}

void TformClassSkills::closeEvent(QCloseEvent *event)
{
    ScreenService::CloseAction action = ScreenService::CloseAction::None;
    QWidget *self = this;
    // The close is handed to ScreenService with no action chosen, and the event is accepted
    // whatever that call does.
    ScreenService::CloseScreen(action, self);
    event->accept();
}
