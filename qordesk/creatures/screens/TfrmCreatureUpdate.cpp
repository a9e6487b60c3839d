/*
 * Builds and runs the recalculate window. The constructor lays out a toolbar with "Stay On Top",
 * "All Creatures" and Update, then name and race edits bound to the creature data source, hidden
 * step boxes and view buttons, and a hit point group. Update either recalculates the current
 * creature with the bits of the ticked boxes, or makes each listed creature current in turn and
 * recalculates it under a progress dialog. Hp_base is watched by an event filter that refuses a
 * typed base outside the allowed range before the control writes it.
 */
#include "qordesk/creatures/screens/TfrmCreatureUpdate.h"

#include "qordesk/creatures/CreatureRecalculation.h"
#include "qordesk/creatures/CreatureTextImport.h"
#include "qordesk/creatures/ListedCreatures.h"

#include "platform/db/TField.h"
#include "platform/sys/Dialogs.h"
#include "platform/ui/TDBEdit.h"
#include "qordesk/core/data/TdmAccessDb.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/records/CreatureRecords.h"
#include "qordesk/core/records/RecalcQueue.h"
#include "qordesk/core/services/NotBuiltYet.h"
#include "qordesk/shell/ScreenService.h"
#include "qordesk/shell/TformMessage.h"
#include "qorparts/QORtoolbar.h"
#include "qorparts/ScreenRegistry.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace CreatModFlags;

namespace {

// Only creates and names the edit; the constructor sets its data field and data source afterwards,
// so the edit shows nothing until then.
TDBEdit *boundEdit(QWidget *parent, const char *name, bool readOnly)
{
    auto *edit = new TDBEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->SetReadOnly(readOnly);
    return edit;
}

// Opens the creature screen on one of its pages.
void showCreaturePage(const QString &page)
{
    QWidget *screen = ScreenService::ShowScreen(QStringLiteral("TformCreatures"), true, true);
    // With no screen or an empty page it stops once the screen is open, so the "Class Features"
    // button only brings up the creature screen.
    if (!screen || page.isEmpty())
        return;
    for (QTabWidget *pages : screen->findChildren<QTabWidget *>()) {
        for (int index = 0; index < pages->count(); ++index) {
            // The '&' mnemonic markers are removed before comparing, so a tab shown as "&Spells"
            // matches "Spells". The first match in any tab widget wins and ends the search.
            if (pages->tabText(index).remove(u'&') == page) {
                pages->setCurrentIndex(index);
                return;
            }
        }
    }
}

} // namespace

TfrmCreatureUpdate::TfrmCreatureUpdate(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmCreatureUpdate"));
    setWindowTitle(QStringLiteral("ReCalculate Creature(s)"));
    resize(380, 210);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    tbTab = new QORtoolbar(this);
    tbTab->setObjectName(QStringLiteral("tbTab"));
    tbTab->addButton(QStringLiteral("Close"));
    tbTab->addButton(QStringLiteral("Help:tutorial/MntCreaturesUpdate.html"));
    chkOnTop = new QCheckBox(QStringLiteral("Stay On Top"), tbTab);
    chkOnTop->setObjectName(QStringLiteral("chkOnTop"));
    chkOnTop->setChecked(true);
    tbTab->addWidget(chkOnTop);
    chkAll = new QCheckBox(QStringLiteral("All Creatures"), tbTab);
    chkAll->setObjectName(QStringLiteral("chkAll"));
    chkAll->setToolTip(QStringLiteral("Update All Current Creatures"));
    tbTab->addWidget(chkAll);
    butUpdate = tbTab->addAction(QStringLiteral("Update"));
    butUpdate->setObjectName(QStringLiteral("butUpdate"));
    butUpdate->setToolTip(QStringLiteral("Force Update of creature(s)"));
    // Without dmAccessDb the toolbar gets no data source; the rest of the window is still built.
    if (dmAccessDb)
        tbTab->SetDataSource(dmAccessDb->dsBeing);
    // Starts on top to match chkOnTop, which starts ticked; each click on the box sets it again
    // from the box's state.
    tbTab->SetOnTop(true);
    layout->addWidget(tbTab);
    connect(chkOnTop, &QCheckBox::clicked, this, [this] { tbTab->SetOnTop(chkOnTop->isChecked()); });
    connect(chkAll, &QCheckBox::clicked, this, &TfrmCreatureUpdate::chkAllClick);
    connect(butUpdate, &QAction::triggered, this, &TfrmCreatureUpdate::butUpdateClick);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(8, 4, 8, 8);
    auto *who = new QFormLayout;
    name = boundEdit(this, "name", true);
    raceDesc = boundEdit(this, "raceDesc", true);
    who->addRow(QStringLiteral("Name"), name);
    who->addRow(QStringLiteral("Race"), raceDesc);
    body->addLayout(who);

    grpReCalculate = new QGroupBox(QStringLiteral(" ReCalculate: "), this);
    grpReCalculate->setObjectName(QStringLiteral("grpReCalculate"));
    auto *steps = new QGridLayout(grpReCalculate);
    // Each box goes into two columns by the layout's count before it is added. The fifth box
    // (count 4) lands at row 2, column 0, and the sixth at row 2, column 1. Every box starts
    // ticked, so CheckedBits returns mfAll until "All" is unticked.
    auto step = [this, steps](const char *objectName, const QString &caption) {
        auto *box = new QCheckBox(caption, grpReCalculate);
        box->setObjectName(QLatin1String(objectName));
        box->setChecked(true);
        steps->addWidget(box, steps->count() / 2, steps->count() % 2);
        return box;
    };
    chkRaceAb = step("chkRaceAb", QStringLiteral("Race Features"));
    chkClassFeatures = step("chkClassFeatures", QStringLiteral("Class Details"));
    chkSpellUsability = step("chkSpellUsability", QStringLiteral("Spell Lists/Use"));
    chkConditions = step("chkConditions", QStringLiteral("Conditions"));
    chkStats = step("chkStats", QStringLiteral("Creature Stats"));
    chkModifiers = step("chkModifiers", QStringLiteral("Modifiers"));
    chkItems = step("chkItems", QStringLiteral("Items"));
    chkSkills = step("chkSkills", QStringLiteral("Skills"));
    chkFeats = step("chkFeats", QStringLiteral("Feats"));
    chkStatBlock = step("chkStatBlock", QStringLiteral("StatBlock"));
    // As the eleventh box, "All" sits at row 5, column 0. Clicking it ticks or unticks the ten
    // step boxes with it.
    chkForceAll = step("chkForceAll", QStringLiteral("All"));
    connect(chkForceAll, &QCheckBox::clicked, this, &TfrmCreatureUpdate::chkForceAllClick);
    grpReCalculate->hide();
    body->addWidget(grpReCalculate);

    grpView = new QGroupBox(QStringLiteral("  View  "), this);
    grpView->setObjectName(QStringLiteral("grpView"));
    auto *views = new QHBoxLayout(grpView);
    // Pairs of button caption and tab text on the creature screen. An empty tab text means the
    // creature screen is only opened.
    const std::pair<const char *, const char *> pages[]
        = { { "Racial Abilities", "Abilities" }, { "Classes", "Classes" }, { "Spells", "Spells" },
              { "StatBlock", "StatBlock" }, { "Class Features", "" } };
    for (const auto &[caption, page] : pages) {
        auto *view = new QPushButton(QLatin1String(caption), grpView);
        views->addWidget(view);
        // The lambda captures a pointer to a string literal, which lives as long as the program,
        // so the click can still read it later.
        connect(view, &QPushButton::clicked, this, [page] { showCreaturePage(QLatin1String(page)); });
    }
    auto *conditions = new QPushButton(QStringLiteral("Conditions"), grpView);
    views->addWidget(conditions);
    connect(conditions, &QPushButton::clicked, this,
        [] { ScreenService::ShowScreen(QStringLiteral("TfrmCreatureConditions"), false, true); });
    grpView->hide();
    body->addWidget(grpView);

    chkRerollAbilities = new QCheckBox(QStringLiteral("Re-Roll Abiltities"), this);
    chkRerollAbilities->setObjectName(QStringLiteral("chkRerollAbilities"));
    chkRerollAbilities->hide();
    cmbAbilitiesMethod = new QComboBox(this);
    cmbAbilitiesMethod->setObjectName(QStringLiteral("cmbAbilitiesMethod"));
    cmbAbilitiesMethod->addItems({ QStringLiteral("0 - Use racial base"), QStringLiteral("1 - Roll as NPC"),
        QStringLiteral("2 - Roll as Player Character") });
    cmbAbilitiesMethod->hide();

    grpHitPoints = new QGroupBox(QStringLiteral("  Hit Points  "), this);
    grpHitPoints->setObjectName(QStringLiteral("grpHitPoints"));
    auto *points = new QHBoxLayout(grpHitPoints);
    hd = boundEdit(grpHitPoints, "hd", true);
    // Only the base is editable; the hit dice are shown read-only beside it.
    Hp_base = boundEdit(grpHitPoints, "Hp_base", false);
    butHProll = new QPushButton(QStringLiteral("Roll"), grpHitPoints);
    butHProll->setObjectName(QStringLiteral("butHProll"));
    butHProll->setToolTip(QStringLiteral("Re-roll all Hit Points"));
    points->addWidget(new QLabel(QStringLiteral("Hit Dice"), grpHitPoints));
    points->addWidget(hd);
    points->addWidget(new QLabel(QStringLiteral("Base HP"), grpHitPoints));
    points->addWidget(Hp_base);
    points->addWidget(butHProll);
    body->addWidget(grpHitPoints);
    body->addStretch();
    layout->addLayout(body);
    connect(butHProll, &QPushButton::clicked, this, &TfrmCreatureUpdate::butHProllClick);
    // Sees the typed value before the control writes it into the record.
    Hp_base->installEventFilter(this);

    name->SetDataField(QStringLiteral("Name"));
    raceDesc->SetDataField(QStringLiteral("RaceDesc"));
    hd->SetDataField(QStringLiteral("hd"));
    Hp_base->SetDataField(QStringLiteral("Hp_base"));
    bindCreature(true);
    // hd and Hp_base are bound here and not in bindCreature, so ticking "All Creatures" detaches
    // only the name and race edits.
    for (TDBEdit *edit : { hd, Hp_base })
        edit->SetDataSource(dmAccessDb ? dmAccessDb->dsBeing : nullptr);
}

// When it detaches the edits it also clears them, so while "All" is ticked the window names no
// single creature.
void TfrmCreatureUpdate::bindCreature(bool bound)
{
    TDataSource *source = bound && dmAccessDb ? dmAccessDb->dsBeing : nullptr;
    name->SetDataSource(source);
    raceDesc->SetDataSource(source);
    if (!source) {
        name->clear();
        raceDesc->clear();
    }
}

void TfrmCreatureUpdate::chkAllClick()
{
    // Ticking "All Creatures" unbinds the name and race edits; unticking binds them again to the
    // current creature.
    bindCreature(!chkAll->isChecked());
}

void TfrmCreatureUpdate::SetAllChecks(bool checked)
{
    // Sets only the ten step boxes; chkForceAll keeps whatever state it has.
    for (QCheckBox *box : { chkRaceAb, chkClassFeatures, chkSpellUsability, chkConditions, chkStats,
             chkModifiers, chkItems, chkSkills, chkFeats, chkStatBlock })
        box->setChecked(checked);
}

void TfrmCreatureUpdate::chkForceAllClick()
{
    SetAllChecks(chkForceAll->isChecked());
}

// With "All" ticked the others are ignored. Otherwise their bits are ORed together: "Race
// Features" and "Skills" give mfRace | mfSkills, and "Spell Lists/Use" alone adds two bits,
// mfSpellLists | mfSpellUse. With nothing ticked the result is 0.
quint32 TfrmCreatureUpdate::CheckedBits() const
{
    if (chkForceAll->isChecked())
        return mfAll;
    const std::pair<QCheckBox *, quint32> steps[] = { { chkRaceAb, mfRace }, { chkClassFeatures, mfClass },
        { chkSpellUsability, mfSpellLists | mfSpellUse }, { chkConditions, mfConditions },
        { chkStats, mfStats }, { chkModifiers, mfModifiers }, { chkItems, mfItems }, { chkSkills, mfSkills },
        { chkFeats, mfFeats }, { chkStatBlock, mfStatBlock } };
    quint32 bits = 0;
    for (const auto &[box, stepBits] : steps)
        if (box->isChecked())
            bits |= stepBits;
    return bits;
}

void TfrmCreatureUpdate::recalculateCurrent()
{
    // Does nothing without dmDb; otherwise the current creature's id and the step bits go to
    // CreatureRecalculation.
    if (dmDb)
        CreatureRecalculation::Recalculate(dmDb->Creatures().CurrentCreatureId(), CheckedBits());
}

// Declining the confirmation returns before anything else, including the conditions review. The
// review is brought up before any recalculation runs. A single update runs only for a current
// creature id above 0.
void TfrmCreatureUpdate::butUpdateClick()
{
    const bool everyone = chkAll->isChecked();
    if (everyone && !Confirm(QStringLiteral("Update ALL creatures\nin the current list?")))
        return;
    // A review the game master has open keeps its place while an import completes its creatures.
    if (CreatureTextImport::BringsUpConditionsReview()) {
        if (ScreenRegistry::isRegistered(QStringLiteral("TfrmCreatureConditions")))
            ScreenService::ShowScreen(QStringLiteral("TfrmCreatureConditions"), false, true);
        else
            NotBuiltYet("TfrmCreatureConditions (creature recalculation)");
    }
    if (!dmDb)
        return;
    if (!everyone) {
        if (dmDb->Creatures().CurrentCreatureId() > 0)
            recalculateCurrent();
        return;
    }
    // Each creature in list order; the dialog keeps the program painted and lets the user stop between two.
    const QList<int> ids = ListedCreatures::Ids();
    QProgressDialog progress(
        QStringLiteral("Recalculating creatures..."), QStringLiteral("Stop"), 0, int(ids.size()), this);
    progress.setObjectName(QStringLiteral("progress"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(400);
    // A creature's scripts may show a message (a script error, a question). The dialog's own delayed show
    // would bring it up from within that box, over it, and Stop would take its Return: that timer is
    // stopped, and the dialog comes up only here between two creatures, once the update has taken a while.
    progress.reset();
    // Stop is checked only before each creature, so the creature being recalculated when the user
    // stops still finishes. With three ids and Stop pressed during the first, only the first is
    // updated.
    for (int index = 0; index < ids.size() && !progress.wasCanceled(); ++index) {
        if (ListedCreatures::MakeCurrent(ids.at(index)))
            recalculateCurrent();
        // Never the minimum: that value starts the delayed show again.
        progress.setValue(index + 1);
    }
    // setChecked does not emit clicked, so chkAllClick is called by hand to bind the name and race
    // edits to the creature left current.
    chkAll->setChecked(false);
    chkAllClick();
}

// On focus-out or Return/Enter the typed base is checked. A refused Return/Enter is consumed, so
// the control never writes it. A refused focus-out still passes on, but the edit was already reset
// to the stored value.
bool TfrmCreatureUpdate::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Hp_base) {
        const bool leaving = event->type() == QEvent::FocusOut;
        const auto *key = event->type() == QEvent::KeyPress ? static_cast<QKeyEvent *>(event) : nullptr;
        const bool entered = key && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter);
        if ((leaving || entered) && !checkHpBase())
            return entered;
    }
    return QWidget::eventFilter(watched, event);
}

// For example, with 3 dice, least 5 and most 30: 0 and 17 pass, while 2, 31 and "abc" are refused.
// With no dice known, any whole number from 0 to maxHpBase passes. The dice's upper bound is
// capped at maxHpBase as well.
bool TfrmCreatureUpdate::checkHpBase()
{
    // Only what the user typed is judged: the stored value, even one outside the dice, never holds the box.
    if (!Hp_base->DataLink().Editing() || !Hp_base->DataLink().Modified())
        return true;
    bool number = false;
    const int typed = Hp_base->text().trimmed().toInt(&number);
    // being is only dereferenced through the lambda inside the conditional, after the null, active
    // and empty tests.
    TDataSet *being = dmDb ? dmDb->tabBeing : nullptr;
    const auto field = [being](const char *fieldName) { return being->FieldByName(QLatin1String(fieldName)); };
    // Judged by the hit dice once the rules have written them.
    const CreatureRecalculation::BaseRange dice = being && being->Active() && !being->IsEmpty()
        ? CreatureRecalculation::BaseHitPointRange(field("Class_HD")->AsString(), field("Race_HD")->AsString(),
              field("IsPureCharacter")->AsBoolean(), field("Con_mod")->AsInteger())
        : CreatureRecalculation::BaseRange {};
    if (dice.dice > 0) {
        if (number && (typed == 0 || (typed >= dice.least && typed <= std::min(dice.most, maxHpBase))))
            return true;
    } else if (number && typed >= 0 && typed <= maxHpBase) {
        return true;
    }
    // The record keeps its value: the control shows it again and has nothing left to write.
    Hp_base->DataLink().Reset();
    if (dice.dice > 0)
        Dialogs::notice(QStringLiteral("Base hit points take 0 or a whole number from %1 to %2 (%3 hit dice).")
                            .arg(dice.least)
                            .arg(std::min(dice.most, maxHpBase))
                            .arg(dice.dice));
    else
        Dialogs::notice(QStringLiteral("Base hit points take a whole number from 0 to %1.").arg(maxHpBase));
    return false;
}

void TfrmCreatureUpdate::butHProllClick()
{
    // No checks here; the reroll applies to whichever creature CreatureRecalculation treats as
    // current.
    CreatureRecalculation::RerollCurrentHitPoints();
}

void TfrmCreatureUpdate::closeEvent(QCloseEvent *event)
{
    // Freed when closed; the screen cache keeps where it was.
    ScreenService::CloseAction action = ScreenService::CloseAction::None;
    TfrmCreatureUpdate *self = this;
    ScreenService::CloseScreen(action, self);
    event->accept();
}
