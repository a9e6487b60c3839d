/*
 * Builds the "Creature List Options" window and carries its choices into the creature list. The
 * view and order combos are stored as soon as the user picks one, through storeViewAndOrder: the
 * order goes into the creature records and the view goes to the manager. The column checkboxes
 * reach the list's grid only when Apply or Done runs butApplyClick, which also sets the list's
 * captions and asks it to refresh. showEvent works the other way, ticking the boxes from the
 * grid's current column visibility. The list is looked up through ScreenService each time it is
 * needed rather than held in a member.
 */
#include "qordesk/creatures/screens/TformCreatureListOptions.h"

#include "qordesk/creatures/screens/TformCreatureList.h"

#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/records/CreatureRecords.h"
#include "qordesk/core/services/QORmanager.h"
#include "qordesk/shell/ScreenService.h"
#include "qorparts/QORtoolbar.h"
#include "qorparts/QorDBgrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

// Set by the first window the constructor builds; the destructor clears it only when it still
// points at the window being destroyed.
TformCreatureListOptions *formCreatureListOptions = nullptr;

namespace {

QCheckBox *checkBox(QWidget *parent, const char *name, const QString &caption, bool ticked)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    box->setChecked(ticked);
    return box;
}

// Reparents each given box into the new group, so boxes first made with the window as parent end
// up owned and laid out by the group; the group itself gets its parent when added to a layout.
QGroupBox *group(const QString &caption, std::initializer_list<QCheckBox *> boxes)
{
    auto *made = new QGroupBox(caption);
    auto *layout = new QVBoxLayout(made);
    for (QCheckBox *box : boxes) {
        box->setParent(made);
        layout->addWidget(box);
    }
    return made;
}

QPushButton *button(QWidget *parent, const char *name, const QString &caption)
{
    auto *made = new QPushButton(caption, parent);
    made->setObjectName(QLatin1String(name));
    return made;
}

} // namespace

TformCreatureListOptions::TformCreatureListOptions(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("formCreatureListOptions"));
    setWindowTitle(QStringLiteral("Creature List Options"));
    resize(330, 300);
    // A later instance leaves the global pointing at the first one.
    if (!formCreatureListOptions)
        formCreatureListOptions = this;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    tbTab = new QORtoolbar(this);
    tbTab->setObjectName(QStringLiteral("tbTab"));
    tbTab->addButton(QStringLiteral("Close"));
    tbTab->addButton(QStringLiteral("Help:tutorial/BasicNav.html#CreatureList"));
    // The toolbar's Done action runs the same apply-then-close path as the Done button.
    QAction *done = tbTab->addAction(QStringLiteral("Done"));
    connect(done, &QAction::triggered, this, &TformCreatureListOptions::butDoneClick);
    layout->addWidget(tbTab);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(8, 4, 8, 8);
    auto *combos = new QFormLayout;
    cmbBeingView = new QComboBox(this);
    cmbBeingView->setObjectName(QStringLiteral("cmbBeingView"));
    cmbBeingView->addItems({ QStringLiteral("BattleMap"), QStringLiteral("Current Adventure"),
        QStringLiteral("Active Groups"), QStringLiteral("Group"), QStringLiteral("Race"),
        QStringLiteral("All"), QStringLiteral("In Encounter"), QStringLiteral("All Ungrouped") });
    combos->addRow(QStringLiteral("Creature List By"), cmbBeingView);
    cmbOrder = new QComboBox(this);
    cmbOrder->setObjectName(QStringLiteral("cmbOrder"));
    cmbOrder->addItems({ QStringLiteral("Initiative"), QStringLiteral("Name") });
    combos->addRow(QStringLiteral("Creature Order"), cmbOrder);
    body->addLayout(combos);

    chkInit = checkBox(this, "chkInit", QStringLiteral("Initiative"), false);
    chkInitModifiers = checkBox(this, "chkInitModifiers", QStringLiteral("Initiative Modifiers"), false);
    chkEncStat = checkBox(this, "chkEncStat", QStringLiteral("Encounter Status"), true);
    chkPartyStat = checkBox(this, "chkPartyStat", QStringLiteral("Party Status"), true);
    chkConditions = checkBox(this, "chkConditions", QStringLiteral("Effects/Conditions"), true);
    chkAC = checkBox(this, "chkAC", QStringLiteral("AC"), true);
    chkHP = checkBox(this, "chkHP", QStringLiteral("HP"), true);
    auto *groups = new QHBoxLayout;
    groups->addWidget(group(QStringLiteral("Initiative"), { chkInit, chkInitModifiers }));
    groups->addWidget(group(QStringLiteral("Encounter Status"), { chkEncStat, chkPartyStat, chkConditions }));
    groups->addWidget(group(QStringLiteral("Basic Details"), { chkAC, chkHP }));
    body->addLayout(groups);

    auto *buttons = new QHBoxLayout;
    butApply = button(this, "butApply", QStringLiteral("Apply"));
    butDone = button(this, "butDone", QStringLiteral("Done"));
    butCancel = button(this, "butCancel", QStringLiteral("Cancel"));
    buttons->addStretch();
    for (QPushButton *each : { butApply, butDone, butCancel })
        buttons->addWidget(each);
    body->addLayout(buttons);
    body->addStretch();
    layout->addLayout(body);

    connect(butApply, &QPushButton::clicked, this, &TformCreatureListOptions::butApplyClick);
    connect(butDone, &QPushButton::clicked, this, &TformCreatureListOptions::butDoneClick);
    connect(butCancel, &QPushButton::clicked, this, &TformCreatureListOptions::butCancelClick);
    // activated fires only on a choice by the user, not on setCurrentIndex, so SelectView calls
    // cmbBeingViewChange itself, while SetChosenView moves the combo without storing anything.
    connect(cmbBeingView, &QComboBox::activated, this, &TformCreatureListOptions::cmbBeingViewChange);
    connect(cmbOrder, &QComboBox::activated, this, &TformCreatureListOptions::cmbOrderChange);

    // A stored CreatureListOrder of 0 selects "Initiative" at index 0; any other value, such as 1,
    // selects "Name" at index 1, matching what storeViewAndOrder writes back.
    if (dmDb)
        cmbOrder->setCurrentIndex(dmDb->Creatures().CreatureListOrder == 0 ? 0 : 1);
    // The list starts with the default columns.
    butDoneClick();
}

TformCreatureListOptions::~TformCreatureListOptions()
{
    if (formCreatureListOptions == this)
        formCreatureListOptions = nullptr;
}

// qobject_cast yields null when the screen returned is not a TformCreatureList, and each caller
// here checks for that before using the list.
TformCreatureList *TformCreatureListOptions::list() const
{
    return qobject_cast<TformCreatureList *>(
        ScreenService::ShowScreen(QStringLiteral("TformCreatureList"), false, false));
}

// Does nothing at all when the list cannot be had, so captions, columns and refresh are never
// applied in part.
void TformCreatureListOptions::butApplyClick()
{
    TformCreatureList *creatures = list();
    if (!creatures)
        return;
    creatures->SetViewCaptions(cmbBeingView->currentText(), cmbOrder->currentText());
    using L = TformCreatureList;
    // Name is always shown and InitRoll always hidden. Initiative drives four columns (Active,
    // InitTodo, InitResult, FlatFt) and Initiative Modifiers drives two (InitRollShown, InitMod).
    // For example, ticking only Initiative shows Active, InitTodo, InitResult and FlatFt but keeps
    // InitRollShown and InitMod hidden.
    const std::pair<int, bool> visibility[]
        = { { L::colEncStatus, chkEncStat->isChecked() }, { L::colPlayerEnc, chkPartyStat->isChecked() },
              { L::colName, true }, { L::colHp, chkHP->isChecked() }, { L::colAC, chkAC->isChecked() },
              { L::colActive, chkInit->isChecked() }, { L::colInitTodo, chkInit->isChecked() },
              { L::colInitResult, chkInit->isChecked() }, { L::colInitRoll, false },
              { L::colInitRollShown, chkInitModifiers->isChecked() },
              { L::colInitMod, chkInitModifiers->isChecked() }, { L::colFlatFt, chkInit->isChecked() },
              { L::colConditions, chkConditions->isChecked() } };
    for (const auto &[col, shown] : visibility)
        creatures->grdAction->Col(col)->SetVisible(shown);
    // Runs after the captions and columns are set, so the refreshed list already has its new
    // layout.
    creatures->RefreshFromOptions();
}

// close() only hides the window (see closeEvent), so the boxes keep their ticks for the next
// showing.
void TformCreatureListOptions::butDoneClick()
{
    butApplyClick();
    close();
}

// Hides without applying. Unapplied ticks remain on the boxes until showEvent resets them from the
// grid.
void TformCreatureListOptions::butCancelClick()
{
    close();
}

// The combo index is stored as is: 0 means Initiative and 1 means Name, the same mapping the
// constructor reads. Each store is skipped when its service is absent.
void TformCreatureListOptions::storeViewAndOrder()
{
    if (dmDb)
        dmDb->Creatures().CreatureListOrder = cmbOrder->currentIndex();
    // The manager keeps the view where the list's query reads it and asks for the list on the next tick.
    if (manager)
        manager->SetCreatureListView(cmbBeingView->currentIndex());
}

// Unlike an order change, a view change updates the list's captions at once.
void TformCreatureListOptions::cmbBeingViewChange()
{
    storeViewAndOrder();
    if (TformCreatureList *creatures = list())
        creatures->SetViewCaptions(cmbBeingView->currentText(), cmbOrder->currentText());
}

void TformCreatureListOptions::cmbOrderChange()
{
    // The labels follow at the next Apply.
    storeViewAndOrder();
}

// Acts as if the user had picked the view: it is stored and the captions follow.
void TformCreatureListOptions::SelectView(int index)
{
    cmbBeingView->setCurrentIndex(index);
    cmbBeingViewChange();
}

// The names come in combo order, so a name's position is the index that ChosenView, SelectView and
// storeViewAndOrder use; for example, index 6 is "In Encounter".
QStringList TformCreatureListOptions::ViewNames() const
{
    QStringList names;
    for (int i = 0; i < cmbBeingView->count(); ++i)
        names << cmbBeingView->itemText(i);
    return names;
}

int TformCreatureListOptions::ChosenView() const
{
    return cmbBeingView->currentIndex();
}

void TformCreatureListOptions::SetChosenView(int index)
{
    cmbBeingView->setCurrentIndex(index);
}

// Applies at once, so the list's columns change even while this window is hidden.
void TformCreatureListOptions::ShowInitiativeColumns(bool show)
{
    chkInit->setChecked(show);
    chkInitModifiers->setChecked(show);
    butApplyClick();
}

// Worked example of the first placement: with the active window centred at (800,450), a 330 by 300
// window (rect centre (164,149)) moves to (636,301).
void TformCreatureListOptions::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The first showing opens over the window the user works in, not in a corner of the screen.
    if (!m_placed) {
        m_placed = true;
        if (QWidget *main = QApplication::activeWindow(); main && main != this)
            move(main->geometry().center() - rect().center());
    }
    // Reads back one column per box. chkInit follows colActive and chkInitModifiers follows
    // colInitRollShown, so the other columns those boxes drive are not consulted.
    TformCreatureList *creatures = qobject_cast<TformCreatureList *>(
        ScreenService::ShowScreen(QStringLiteral("TformCreatureList"), false, true));
    if (!creatures)
        return;
    using L = TformCreatureList;
    const std::pair<QCheckBox *, int> boxes[]
        = { { chkEncStat, L::colEncStatus }, { chkPartyStat, L::colPlayerEnc }, { chkHP, L::colHp },
              { chkAC, L::colAC }, { chkInit, L::colActive }, { chkInitModifiers, L::colInitRollShown },
              { chkConditions, L::colConditions } };
    for (const auto &[box, col] : boxes)
        box->setChecked(creatures->grdAction->Col(col)->Visible());
    // Bringing the list forward must not bury the options over it.
    raise();
    activateWindow();
}

void TformCreatureListOptions::closeEvent(QCloseEvent *event)
{
    // Made once for the run; closing only hides it.
    event->ignore();
    hide();
}
