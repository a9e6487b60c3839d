/*
 * Turns an item record into a magic item. Load reads the current item row and its Vars memo,
 * filters the effects table to the item's effects group and kind, and derives a base price and
 * name. The user moves effect names into the list and sets the bonus and flags, and each change
 * runs Recalculate, which feeds Choice() to ItemEnchantment::Calculate and shows the name, caster
 * level and costs. tbSetClick writes the name, effects, costs and Vars flags back into the item,
 * runs the g_updateItemEnchantment script and queues the current creature's items and attacks for
 * recalculation.
 */
#include "qordesk/creatures/screens/TformAddItemEffects.h"

#include "qordesk/creatures/screens/CreatureScreenControls.h"

#include "platform/db/TField.h"
#include "platform/sys/Dialogs.h"
#include "platform/ui/DataSetAction.h"
#include "platform/ui/TtsColumn.h"
#include "platform/ui/TtsDBGrid.h"
#include "platform/ui/WidgetDialogs.h"
#include "qordesk/core/data/DbEnsureEditable.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/records/CreatureRecords.h"
#include "qordesk/core/records/RecalcQueue.h"
#include "qordesk/core/records/VarsMemo.h"
#include "qordesk/core/script/LeadingInteger.h"
#include "qordesk/core/script/ScriptLiteral.h"
#include "qordesk/core/services/QORmanager.h"
#include "qorparts/QORtoolbar.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

bool EffectsCalcEnabled = false;
TformAddItemEffects *formAddItemEffects = nullptr;

namespace {

using Controls = CreatureScreenControls;

// Read-only edits for the calculated figures, which only Recalculate fills.
QLineEdit *readOut(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setReadOnly(true);
    return edit;
}

// A missing field reads as an empty string rather than failing, so a data set without Vars,
// SubType or Desc still loads.
QString text(const TDataSet &dataSet, const char *field)
{
    const TField *found = dataSet.FindField(QLatin1String(field));
    return found ? found->AsString() : QString();
}

} // namespace

TformAddItemEffects::TformAddItemEffects(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("formAddItemEffects"));
    setWindowTitle(QStringLiteral("Set Item Effects"));
    resize(640, 480);
    formAddItemEffects = this;
    // ds follows whatever item data set Load receives; tabEffects is the effects table the grid
    // browses.
    ds = new TDataSource(this);
    tabEffects = Controls::table(this, "tabEffects", "effects.DB", "");
    tabEffects->SetUserDesc(QStringLiteral("Effects"));
    dsEffects = Controls::source(this, "dsEffects", tabEffects);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    tbEffects = new QORtoolbar(this);
    tbEffects->setObjectName(QStringLiteral("tbEffects"));
    QAction *close = tbEffects->addAction(QStringLiteral("Close"));
    close->setToolTip(QStringLiteral("Close (Cancel Changes)"));
    QAction *set = tbEffects->addAction(QStringLiteral("Set"));
    set->setObjectName(QStringLiteral("tbSet"));
    set->setToolTip(QStringLiteral("Save Effects"));
    tbEffects->addButton(QStringLiteral("Help:tutorial/tutorial.html"));
    layout->addWidget(tbEffects);

    auto *body = new QGridLayout;
    body->setContentsMargins(6, 6, 6, 6);
    tsDBGrid1 = new TtsDBGrid(this);
    tsDBGrid1->setObjectName(QStringLiteral("tsDBGrid1"));
    tsDBGrid1->SetDataSource(dsEffects);
    tsDBGrid1->InsertColumn(1, QStringLiteral("Name"), QStringLiteral("Effect"))->SetWidth(180);
    tsDBGrid1->SetGridMode(TtsGridMode::gmBrowse);
    body->addWidget(tsDBGrid1, 0, 0, 3, 1);
    butAdd = Controls::button(QStringLiteral("Add   ->"), "butAdd", this);
    butRemove = Controls::button(QStringLiteral("<-   Remove"), "butRemove", this);
    body->addWidget(butAdd, 0, 1);
    body->addWidget(butRemove, 1, 1);
    lstEffects = new QListWidget(this);
    lstEffects->setObjectName(QStringLiteral("lstEffects"));
    body->addWidget(lstEffects, 0, 2, 3, 1);

    auto *figures = new QFormLayout;
    edNewName = new QLineEdit(this);
    edNewName->setObjectName(QStringLiteral("edNewName"));
    figures->addRow(QStringLiteral("New Name"), edNewName);
    edEnchantment = new QSpinBox(this);
    edEnchantment->setObjectName(QStringLiteral("edEnchantment"));
    edEnchantment->setRange(0, 10);
    figures->addRow(QStringLiteral("Enchantment"), edEnchantment);
    auto *flags = new QHBoxLayout;
    chkMasterwork = new QCheckBox(QStringLiteral("Masterwork"), this);
    chkMasterwork->setObjectName(QStringLiteral("chkMasterwork"));
    chkIntelligent = new QCheckBox(QStringLiteral("Intelligent"), this);
    chkIntelligent->setObjectName(QStringLiteral("chkIntelligent"));
    chkCursed = new QCheckBox(QStringLiteral("Cursed"), this);
    chkCursed->setObjectName(QStringLiteral("chkCursed"));
    for (QCheckBox *box : { chkMasterwork, chkIntelligent, chkCursed })
        flags->addWidget(box);
    figures->addRow(QString(), flags);
    edCasterLevel = readOut(this, "edCasterLevel");
    figures->addRow(QStringLiteral("Max Caster Level"), edCasterLevel);
    edMarketBonus = readOut(this, "edMarketBonus");
    figures->addRow(QStringLiteral("Combined Market Bonus"), edMarketBonus);
    edCostGP = readOut(this, "edCostGP");
    figures->addRow(QStringLiteral("Full GP Cost"), edCostGP);
    edCostXP = readOut(this, "edCostXP");
    figures->addRow(QStringLiteral("Full XP Cost"), edCostXP);
    body->addLayout(figures, 3, 0, 1, 3);

    auto *pages = new QTabWidget(this);
    memoReq = new QPlainTextEdit(pages);
    memoReq->setObjectName(QStringLiteral("memoReq"));
    memoReq->setReadOnly(true);
    pages->addTab(memoReq, QStringLiteral("Combined Requirements"));
    memoDesc = new QPlainTextEdit(pages);
    memoDesc->setObjectName(QStringLiteral("memoDesc"));
    memoDesc->setReadOnly(true);
    pages->addTab(memoDesc, QStringLiteral("Effect Description"));
    body->addWidget(pages, 4, 0, 1, 3);
    layout->addLayout(body, 1);

    // Without dmDb the table stays closed; every method that reads it checks Active() first, so
    // the dialog still opens with an empty grid.
    if (dmDb)
        DataSetAction::run([this] { tabEffects->Open(); });

    connect(close, &QAction::triggered, this, &QDialog::reject);
    connect(set, &QAction::triggered, this, &TformAddItemEffects::tbSetClick);
    connect(butAdd, &QPushButton::clicked, this, &TformAddItemEffects::butAddClick);
    connect(butRemove, &QPushButton::clicked, this, &TformAddItemEffects::butRemoveClick);
    // Every bonus or flag change recalculates, but Recalculate returns at once while
    // EffectsCalcEnabled is false.
    connect(edEnchantment, &QSpinBox::valueChanged, this, [this] { Recalculate(); });
    for (QCheckBox *box : { chkMasterwork, chkIntelligent, chkCursed })
        connect(box, &QCheckBox::clicked, this, [this] { Recalculate(); });
    // The description page follows the effect row the grid is on, and is emptied when the table is
    // closed or empty.
    dsEffects->SetOnDataChange([this](TDataSource *, TField *) {
        memoDesc->setPlainText(
            tabEffects->Active() && !tabEffects->IsEmpty() ? text(*tabEffects, "Desc") : QString());
    });
}

TformAddItemEffects::~TformAddItemEffects()
{
    if (formAddItemEffects == this)
        formAddItemEffects = nullptr;
}

void TformAddItemEffects::Load(TDataSet *items)
{
    // Off until showEvent, so the spin box and boxes set below do not trigger a calculation on a
    // half-filled dialog.
    EffectsCalcEnabled = false;
    m_items = items;
    ds->SetDataSet(items);
    // With no current item, only m_items and ds are set; the effects table stays unfiltered and
    // the figures stay at their defaults.
    if (!items || !items->Active() || items->IsEmpty())
        return;
    const VarsMemo vars(text(*items, "Vars"));
    if (tabEffects->Active()) {
        // For example, an item whose EffectsGroup is 3 shows only effects with Owner=3; the record
        // filter below narrows these further.
        tabEffects->SetFilter(
            QStringLiteral("Owner=%1").arg(items->FieldByName(QStringLiteral("EffectsGroup"))->AsInteger()));
        tabEffects->SetFiltered(true);
        // Of its group, only the effects that suit this kind of item.
        const QString typeItem = text(*items, "TypeItem");
        const QString subType = text(*items, "SubType");
        tabEffects->SetOnFilterRecord(
            [typeItem, subType, itemVars = vars.text()](TDataSet *effects, bool &accept) {
                accept = ItemEnchantment::Suits(text(*effects, "ApplyFor"), typeItem, subType, itemVars);
            });
    }
    // Items that TakesEnhancement reports true for price their bonus through the enchantment, so
    // their own bonus price is 0; for the others it is read from the Modifiers text.
    m_ownBonusPrice = ItemEnchantment::TakesEnhancement(text(*items, "TypeItem"))
        ? 0
        : ItemEnchantment::OwnBonusPrice(text(*items, "Modifiers"));
    // The kept V_Enchantment text becomes the spin box value; the box's 0 to 10 range clamps any
    // value outside it.
    edEnchantment->setValue(leadingInteger(vars.value(QStringLiteral("V_Enchantment"))));
    const bool takesMasterwork = ItemEnchantment::TakesEnhancement(text(*items, "TypeItem"));
    // Masterwork is offered only for items that take an enhancement; for others it stays unticked
    // and disabled.
    chkMasterwork->setEnabled(takesMasterwork);
    chkMasterwork->setChecked(
        takesMasterwork && vars.value(QStringLiteral("V_Masterwork")) == QLatin1String("1"));
    chkCursed->setChecked(vars.value(QStringLiteral("V_Cursed")) == QLatin1String("1"));
    // Read like the other two: a "Set" writes the box back, and an unticked one would clear the flag.
    chkIntelligent->setChecked(vars.value(QStringLiteral("V_Intelligent")) == QLatin1String("1"));
    // Base price and name are fixed once here, so each later Recalculate starts from the same
    // values whatever the list holds.
    m_basePrice = basePrice(*items, vars, m_ownBonusPrice);
    m_baseName = baseName(*items, vars);
    lstEffects->clear();
    // The list starts with the effects the item already names.
    lstEffects->addItems(ItemEnchantment::EffectNames(text(*items, "Effects")));
}

QVariant TformAddItemEffects::plainItemField(const VarsMemo &vars, const QString &field)
{
    // A magic item of the catalogue names its plain item.
    bool named = false;
    // V_BaseItem must parse as an integer; otherwise, or without an open lookup table, the result
    // is invalid and callers fall back to the item's own fields.
    const int plainItem = vars.value(QStringLiteral("V_BaseItem")).toInt(&named);
    if (!named || !dmDb || !dmDb->tabItemsLookup || !dmDb->tabItemsLookup->Active())
        return {};
    const QVariant value = dmDb->tabItemsLookup->Lookup(QStringLiteral("ID"), plainItem, field);
    // A null lookup result, such as no row with that ID, is made invalid as well.
    return value.isNull() ? QVariant() : value;
}

qint64 TformAddItemEffects::basePrice(const TDataSet &items, const VarsMemo &vars, qint64 ownBonusPrice)
{
    // Kept by the last "Set": the item's price holds its enchantment by then.
    const QString kept = vars.value(QStringLiteral("V_BaseCost"));
    // A V_BaseCost kept by an earlier Set outranks both other sources, because by then CostOrig
    // holds the full enchanted price and would be priced again.
    if (!kept.isEmpty())
        return ItemEnchantment::KeptBasePrice(leadingInteger(kept), text(items, "Name"),
            text(items, "TypeItem"), leadingInteger(vars.value(QStringLiteral("V_Enchantment"))),
            text(items, "Modifiers"));
    // The catalogue magic item's own price includes its plain item's.
    const QVariant cost = plainItemField(vars, QStringLiteral("Cost"));
    if (cost.isValid())
        return qint64(cost.toDouble());
    const qint64 price = leadingInteger(text(items, "CostOrig"));
    // A ring's or a cloak's price holds its bonus, which the enchantment prices again.
    const qint64 bonus = leadingInteger(vars.value(QStringLiteral("V_Enchantment")));
    // For example, CostOrig 10000, own bonus price 2000 and V_Enchantment 2 give 10000 - 2000*2*2
    // = 2000; a result below 0 is held at 0.
    if (ownBonusPrice > 0 && bonus > 0)
        return std::max<qint64>(0, price - ownBonusPrice * bonus * bonus);
    return price;
}

QString TformAddItemEffects::baseName(const TDataSet &items, const VarsMemo &vars)
{
    // A catalogue magic item's name already carries its bonus, which the dialog puts in front again.
    const QVariant name = plainItemField(vars, QStringLiteral("Name"));
    // An empty catalogue name counts as none, and OrigName is used instead.
    if (name.isValid() && !name.toString().isEmpty())
        return name.toString();
    return text(items, "OrigName");
}

void TformAddItemEffects::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Calculation starts only once the dialog shows, and runs once here so the figures match what
    // Load set.
    EffectsCalcEnabled = true;
    Recalculate();
}

QList<ItemEnchantment::Effect> TformAddItemEffects::chosenEffects() const
{
    QList<ItemEnchantment::Effect> effects;
    // Empty when the effects table is closed, so the choice then carries no effects.
    if (!tabEffects->Active())
        return effects;
    QStringList names;
    for (int row = 0; row < lstEffects->count(); ++row)
        names.append(lstEffects->item(row)->text());
    // Walking the filtered table keeps table order and drops listed names the group no longer
    // holds; tbSetClick compares the list with this result to find those names.
    for (tabEffects->First(); !tabEffects->Eof(); tabEffects->Next()) {
        const QString name = text(*tabEffects, "Name");
        if (!names.contains(name))
            continue;
        effects.append({ tabEffects->FieldByName(QStringLiteral("Owner"))->AsInteger(),
            tabEffects->FieldByName(QStringLiteral("ID"))->AsInteger(), name, text(*tabEffects, "Expr"),
            text(*tabEffects, "Vars") });
    }
    // The walk leaves the cursor past the end; it goes back to the first row.
    tabEffects->First();
    return effects;
}

ItemEnchantment::Choice TformAddItemEffects::Choice() const
{
    ItemEnchantment::Choice choice;
    choice.enchantment = edEnchantment->value();
    choice.masterwork = chkMasterwork->isChecked();
    choice.cursed = chkCursed->isChecked();
    // Without a current item, type, base price, name and own bonus price keep
    // ItemEnchantment::Choice's defaults.
    if (m_items && m_items->Active() && !m_items->IsEmpty()) {
        choice.typeItem = text(*m_items, "TypeItem");
        choice.costOrig = m_basePrice;
        choice.origName = m_baseName;
        choice.ownBonusPrice = m_ownBonusPrice;
    }
    choice.effects = chosenEffects();
    return choice;
}

void TformAddItemEffects::Recalculate()
{
    // Off from Load until the dialog shows, and off while this method writes its results into the
    // controls.
    if (!EffectsCalcEnabled)
        return;
    EffectsCalcEnabled = false;
    const ItemEnchantment::Result result = ItemEnchantment::Calculate(Choice());
    // The calculation may tick or untick masterwork itself, and the box shows its verdict.
    chkMasterwork->setChecked(result.masterwork);
    memoReq->setPlainText(result.requirements.join(QLatin1Char('\n')));
    edNewName->setText(result.name);
    edCasterLevel->setText(QString::number(result.casterLevel));
    edCostGP->setText(QString::number(result.costGP));
    edCostXP->setText(QString::number(result.costXP));
    edMarketBonus->setText(QString::number(result.marketBonus));
    EffectsCalcEnabled = true;
}

void TformAddItemEffects::butAddClick()
{
    if (!tabEffects->Active() || tabEffects->IsEmpty())
        return;
    const QString name = text(*tabEffects, "Name");
    // A name already in the list is not added twice; the recalculation runs either way.
    if (lstEffects->findItems(name, Qt::MatchExactly).isEmpty())
        lstEffects->addItem(name);
    Recalculate();
}

void TformAddItemEffects::butRemoveClick()
{
    const int row = lstEffects->currentRow();
    // Only a selected current row is removed; with none, the click only recalculates.
    if (row >= 0 && lstEffects->currentItem() && lstEffects->currentItem()->isSelected())
        delete lstEffects->takeItem(row);
    Recalculate();
}

void TformAddItemEffects::tbSetClick()
{
    TDataSet *items = m_items;
    if (!items || !items->Active() || items->IsEmpty())
        return;
    const ItemEnchantment::Choice choice = Choice();
    // A non-empty refusal from the rules stops the write with a message and leaves the dialog
    // open.
    if (const QString refusal = ItemEnchantment::Refusal(choice); !refusal.isEmpty()) {
        Dialogs::notice(refusal);
        return;
    }
    // An effect listed for the item that its effects group no longer holds cannot be written back.
    QStringList missing;
    for (int row = 0; row < lstEffects->count(); ++row) {
        const QString name = lstEffects->item(row)->text();
        if (std::none_of(choice.effects.cbegin(), choice.effects.cend(),
                [&name](const ItemEnchantment::Effect &effect) { return effect.name == name; }))
            missing.append(name);
    }
    if (!missing.isEmpty()
        && !Dialogs::confirm(QStringLiteral("These effects are no longer in the item's effects group and will "
                                            "be taken off the item:\n%1\nSet the effects without them?")
                                 .arg(missing.join(u'\n'))))
        return;
    // All writes run as one DataSetAction, and the dialog is accepted only when that action
    // reports success.
    const bool written = DataSetAction::run([&] {
        DbEnsureEditable editable(items);
        VarsMemo vars(text(*items, "Vars"));
        items->FieldByName(QStringLiteral("Name"))->SetAsString(edNewName->text());
        items->FieldByName(QStringLiteral("Effects"))->SetAsString(ItemEnchantment::EffectsText(choice));
        // The price of one item, as the cost bookkeeping keeps it; the next opening starts from the base
        // price.
        items->FieldByName(QStringLiteral("CostOrig"))->SetAsString(edCostGP->text());
        vars.setValue(QStringLiteral("V_BaseCost"), QString::number(m_basePrice));
        items->FieldByName(QStringLiteral("EffectsExpr"))->SetAsString(ItemEnchantment::EffectsExpr(choice));
        // Cost is the total for the whole stack; for example, a full GP cost of 1500 with Qty 2
        // stores 3000.
        items->FieldByName(QStringLiteral("Cost"))
            ->SetAsFloat(edCostGP->text().toDouble() * items->FieldByName(QStringLiteral("Qty"))->AsFloat());
        // A ring's or a cloak's bonus is the number in its modifier: it follows the enchantment.
        if (m_ownBonusPrice > 0) {
            TField *modifiers = items->FieldByName(QStringLiteral("Modifiers"));
            // From the number the line gives: a ring the earlier dialog raised kept its first line.
            const QString memo = ItemEnchantment::WithOwnBonus(
                modifiers->AsString(), ItemEnchantment::OwnBonus(modifiers->AsString()), choice.enchantment);
            // The modifier text is written only when the bonus number in it actually changes.
            if (memo != modifiers->AsString())
                modifiers->SetAsString(memo);
        }
        vars.setValue(QStringLiteral("V_Enchantment"), QString::number(choice.enchantment));
        // The flags are stored as "1" or "0", the form Load compares against "1".
        vars.setValue(QStringLiteral("V_Masterwork"),
            chkMasterwork->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
        vars.setValue(QStringLiteral("V_Intelligent"),
            chkIntelligent->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
        vars.setValue(
            QStringLiteral("V_Cursed"), chkCursed->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
        items->FieldByName(QStringLiteral("Vars"))->SetAsString(vars.text());
        // The script gets the table's user description, quoted, or an empty literal when the data
        // set is no QorDataSetInfo.
        const auto *table = dynamic_cast<const QorDataSetInfo *>(items);
        if (manager)
            manager->RunScript(QStringLiteral("g_updateItemEnchantment(%1)")
                                   .arg(ScriptLiteral::Quote(table ? table->UserDesc() : QString())));
        // The item's name, cost and effects changed, so the current creature's items and attacks
        // are queued for recalculation.
        if (dmDb)
            RecalcQueue::Program().SetFlags(
                dmDb->Creatures().CurrentCreatureId(), CreatModFlags::mfItems | CreatModFlags::mfAttacks, true);
    });
    if (written)
        accept();
}

void ShowItemEffects(TDataSet *items)
{
    // Nothing opens without a current item row.
    if (!items || !items->Active() || items->IsEmpty())
        return;
    TformAddItemEffects dialog;
    // The dialog is loaded while hidden; its showEvent inside runModal then turns calculation on
    // and recalculates from the loaded values.
    dialog.hide();
    dialog.Load(items);
    WidgetDialogs::runModal(dialog, { DialogKind::Window, dialog.windowTitle(), QString(), QString() });
    // Reset after the run, so the flag is off while no dialog is showing.
    EffectsCalcEnabled = false;
}
