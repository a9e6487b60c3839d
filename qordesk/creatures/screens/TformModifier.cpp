/*
 * Shows the modifiers a record defines itself and those it inherits through Modifier_Inst, each
 * from its own query filtered by category and owner ID. It also keeps the creature module's
 * modifier and instance tables on that same record. SetOwnerSource binds the record's data source
 * through dsDirect and finds its category. Each data change then reads the owner ID, stores it as
 * the SrcId of the category row and, while the window is visible, reruns both queries through
 * cmbSortChange. Showing the window, changing the sort and rebuilding inheritances also rerun the
 * queries; hiding closes them, and the table sources are disabled while hidden or closing.
 */
#include "qordesk/creatures/screens/TformModifier.h"

#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/db/TQuery.h"
#include "platform/ui/DataSetAction.h"
#include "platform/ui/TDBNavigator.h"
#include "qordesk/core/data/TdbCreature.h"
#include "qordesk/core/data/TdmDb.h"
#include "qorparts/QORtoolbar.h"
#include "qorparts/QorDBgrid.h"
#include "qorparts/data/QorTable.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The instance's own columns and those of the modifier it stands for, each named once.
const char *const inheritedColumns
    = "select Modifier_Inst.OwnerID as OwnerID, Modifier_Inst.MiscID as MiscID, Modifier_Inst.ModID as "
      "ModID, "
      "Modifier_Inst.Value as Value, Modifier_Inst.Include as Include, Modifier_Inst.ItemID as ItemID, "
      "Modifier_Inst.MiscID2 as MiscID2, Modifier_Inst.Expires as Expires, Modifier_Inst.Expiry as Expiry, "
      "Modifiers.ID as ID, Modifiers.CatId as CatID, Modifiers.Attribute as Attribute, Modifiers.Rank as "
      "Rank, "
      "Modifiers.ActiveExpr as ActiveExpr, Modifiers.AdjustType as AdjustType, Modifiers.Reason as Reason, "
      "Modifiers.Stacks as Stacks, Modifiers.ValueExpr as ValueExpr, Modifiers.EffectType as EffectType, "
      "Modifiers.ModType as ModType, Modifier_Inst.ModExp as ModExp ";

// True only for a data set that exists and is open; callers check it before reading or editing.
bool usable(TDataSet *dataSet)
{
    return dataSet && dataSet->Active();
}

} // namespace

TformModifier::TformModifier(QWidget *parent)
    : ModifierWindow(parent)
{
    setObjectName(QStringLiteral("formModifier"));
    // dsDirect has no data set until SetOwnerSource; the two query sources feed the grids, while
    // the navigators edit the creature module's tables directly.
    dsDirect = new TDataSource(this);
    dsDirect->setObjectName(QStringLiteral("dsDirect"));
    qryDirect = new TQuery(this);
    qryDirect->setObjectName(QStringLiteral("qryDirect"));
    qryInherited = new TQuery(this);
    qryInherited->setObjectName(QStringLiteral("qryInherited"));
    dsQryDirect = new TDataSource(this);
    dsQryDirect->setObjectName(QStringLiteral("dsQryDirect"));
    dsQryDirect->SetDataSet(qryDirect);
    dsQryInherited = new TDataSource(this);
    dsQryInherited->setObjectName(QStringLiteral("dsQryInherited"));
    dsQryInherited->SetDataSet(qryInherited);

    buildWindow({ QStringLiteral("Attribute"), QStringLiteral("Reason"), QStringLiteral("ModType") },
        { .value = 15, .inheritedReason = 1000, .inheritedActiveExpr = 1000, .inheritedModType = 30 });
    if (dmDb)
        tbMods->SetDataSource(dmDb->dsBeing);
    gridDirect->SetDataSource(dsQryDirect);
    gridInherited->SetDataSource(dsQryInherited);
    if (dbCreature) {
        navDirect->SetDataSource(dbCreature->dsModifiers);
        navInherited->SetDataSource(dbCreature->dsModifierInst);
    }
    // The details start on the direct modifiers, keyed by ID.
    navDirectEnter(true);

    dsDirect->SetOnDataChange([this](TDataSource *, TField *) { dsDirectDataChange(); });
    dsDirect->SetOnStateChange([this](TDataSource *) { dsDirectStateChange(); });
    navDirect->SetOnClick([this](TDBNavigator *, TNavigateBtn button) { navDirectClick(button); });
    // A navigator's buttons need not take the focus: a press counts as entering its pane.
    navDirect->SetBeforeAction([this](TDBNavigator *, TNavigateBtn) { navDirectEnter(true); });
    navInherited->SetBeforeAction([this](TDBNavigator *, TNavigateBtn) { navDirectEnter(false); });
    // Focus landing anywhere inside a pane, such as a grid cell, rebinds the details to that
    // pane's table; focus elsewhere leaves them as they were.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (now && panDirect->isAncestorOf(now))
            navDirectEnter(true);
        else if (now && panInherited->isAncestorOf(now))
            navDirectEnter(false);
    });
    connect(chkShowDirect, &QCheckBox::clicked, this, &TformModifier::chkShowDirectClick);
    connect(chkShowInherited, &QCheckBox::clicked, this, &TformModifier::chkShowDirectClick);
    connect(cmbSort, &QComboBox::currentIndexChanged, this, &TformModifier::cmbSortChange);
    connect(butUpdateInherited, &QPushButton::clicked, this, &TformModifier::butUpdateInheritedClick);

    // The queries get a database only when the data module has one; cmbSortChange then opens them
    // only while it is connected.
    if (dmDb && dmDb->db) {
        qryDirect->SetDatabase(dmDb->db);
        qryInherited->SetDatabase(dmDb->db);
    }
    cmbSort->setCurrentIndex(0);
    cmbSortChange();
}

TformModifier::~TformModifier()
{
    // Clearing the handlers before detaching keeps the detach from calling dsDirectDataChange on a
    // window being destroyed.
    dsDirect->SetOnDataChange({});
    dsDirect->SetOnStateChange({});
    dsDirect->SetDataSet(nullptr);
}

void TformModifier::SetOwnerSource(TDataSource *source, bool show)
{
    // -1 matches no owner ID, so the dsDirectDataChange at the end moves the category row and
    // requeries even when the new record has the last one's ID.
    m_ownerIdShown = -1;
    m_ownerSource = source;
    dsDirect->SetDataSet(source ? source->DataSet() : nullptr);
    const Category category = FindCategory(source);
    m_categoryName = category.name;
    m_srcField = category.srcField;
    m_descField = category.descField;
    m_catId = category.catId;
    TDataSet *owner = dsDirect->DataSet();
    // The owner ID is 0 when the data set is closed or empty, or when the category names no source
    // field.
    TField *id = usable(owner) && !owner->IsEmpty() && !m_srcField.isEmpty() ? owner->FindField(m_srcField)
                                                                             : nullptr;
    m_ownerId = id ? id->AsInteger() : 0;
    // Moving the category table to the found category makes it the row whose SrcId
    // dsDirectDataChange writes.
    if (category.found && dbCreature && usable(dbCreature->tabModifierCat))
        dbCreature->tabModifierCat->Locate(QStringLiteral("Name"), category.name);
    showCategory(category, show);
    if (show)
        chkShowDirectClick();
    dsDirectDataChange();
}

void TformModifier::dsDirectDataChange()
{
    TDataSet *owner = dsDirect->DataSet();
    if (!usable(owner))
        return;
    // Each change of the owner's current record rereads its ID; an empty data set gives 0.
    if (m_auto && !m_srcField.isEmpty()) {
        TField *id = owner->FindField(m_srcField);
        m_ownerId = id && !owner->IsEmpty() ? id->AsInteger() : 0;
    }
    QorTable *categories = dbCreature ? dbCreature->tabModifierCat : nullptr;
    // While the shown owner is still current, a change to another field of the same record neither
    // moves the category row nor requeries.
    if (m_ownerId == m_ownerIdShown || !usable(categories) || m_srcField.isEmpty())
        return;
    TField *entry = m_descField.isEmpty() || owner->IsEmpty() ? nullptr : owner->FindField(m_descField);
    edEntry->setText(entry ? entry->AsString() : QString());
    // The category row's SrcId names the record the modifier and instance tables follow.
    const bool moved = DataSetAction::run([&] {
        // CheckBrowseMode settles any pending edit of the category table before the edit that
        // writes SrcId.
        categories->CheckBrowseMode();
        categories->Edit();
        categories->FieldByName(QStringLiteral("SrcId"))->SetAsInteger(m_ownerId);
        categories->Post();
    });
    // After a failed write m_ownerIdShown keeps its old value, so the next data change tries
    // again.
    if (!moved)
        return;
    m_ownerIdShown = m_ownerId;
    // A hidden window is requeried by showEvent instead.
    if (isVisible())
        cmbSortChange();
}

void TformModifier::dsDirectStateChange()
{
    TDataSet *owner = dsDirect->DataSet();
    // Only a record being inserted into the owner's data set refills the entry text, from its
    // description field.
    if (!usable(owner) || owner->State() != TDataSetState::dsInsert || m_descField.isEmpty())
        return;
    TField *entry = owner->FindField(m_descField);
    edEntry->setText(entry ? entry->AsString() : QString());
}

void TformModifier::navDirectClick(TNavigateBtn button)
{
    // Only the insert button acts: the row left current in the modifier table takes the entry text
    // as its Reason.
    if (button != TNavigateBtn::nbInsert || !dbCreature || !usable(dbCreature->tabModifiers))
        return;
    DataSetAction::run([this] {
        dbCreature->tabModifiers->FieldByName(QStringLiteral("Reason"))->SetAsString(edEntry->text());
    });
}

void TformModifier::navDirectEnter(bool direct)
{
    if (!dbCreature)
        return;
    // Direct modifiers are keyed by ID, instances by MiscID.
    if (direct)
        bindDetails(dbCreature->dsModifiers, QStringLiteral("ID"));
    else
        bindDetails(dbCreature->dsModifierInst, QStringLiteral("MiscID"));
}

QString TformModifier::orderClause() const
{
    // Index 1 sorts by reason, 2 by type, and anything else, including 0 and no selection, by
    // attribute.
    switch (cmbSort->currentIndex()) {
    case 1:
        return QStringLiteral(" order by Reason, Rank");
    case 2:
        return QStringLiteral(" order by ModType, Attribute");
    default:
        return QStringLiteral(" order by Attribute, Rank");
    }
}

QString TformModifier::DirectSql() const
{
    // cmbSortChange binds :cat and :owner from the category and owner ID.
    return QStringLiteral("select * from Modifiers where (CatID = :cat) and (OwnerId = :owner)")
        + orderClause();
}

QString TformModifier::InheritedSql() const
{
    // The aliases give the joined rows the direct query's bare column names, so one order clause
    // serves both; an instance's MiscID holds the category and its ModID picks the modifier.
    return QLatin1String(inheritedColumns)
        + QStringLiteral("from Modifier_Inst, Modifiers where (Modifier_Inst.MiscID = :cat) and "
                         "(Modifier_Inst.OwnerId = :owner)  and (Modifier_Inst.ModID) = (Modifiers.ID )")
        + orderClause();
}

void TformModifier::cmbSortChange()
{
    // Without a connected database both queries keep what they have.
    if (!dmDb || !dmDb->db || !dmDb->db->Connected())
        return;
    const QVariantMap owner { { QStringLiteral("cat"), m_catId }, { QStringLiteral("owner"), m_ownerId } };
    // Both queries take the same category and owner ID, so the two panes show the same record.
    TdmDb::SetQuery(qryDirect, DirectSql(), owner);
    TdmDb::SetQuery(qryInherited, InheritedSql(), owner);
    DataSetAction::run([this] {
        qryDirect->Open();
        qryInherited->Open();
    });
}

void TformModifier::chkShowDirectClick()
{
    layOutPanes();
}

void TformModifier::UpdateInherited(const QString &ownerKind, bool allRows, const QString &selector)
{
    // The table sources stay disabled while instances are rebuilt so their controls do not follow
    // each change; tables in browse state are then refreshed to show the new rows, while one still
    // being edited keeps its pending row.
    enableTableSources(false);
    DataSetAction::run(
        [&] { m_instances.UpdateInherited(ownerKind, allRows, selector, dsDirect->DataSet()); });
    if (dbCreature)
        for (QorTable *table : { dbCreature->tabModifiers, dbCreature->tabModifierInst })
            if (usable(table) && table->State() == TDataSetState::dsBrowse)
                table->Refresh();
    enableTableSources(true);
    cmbSortChange();
}

void TformModifier::butUpdateInheritedClick()
{
    // The category name is the owner kind and ':ALL:' the selector; chkAll gives allRows.
    UpdateInherited(m_categoryName, chkAll->isChecked(), QStringLiteral(":ALL:"));
}

void TformModifier::enableTableSources(bool enabled)
{
    if (!dbCreature)
        return;
    dbCreature->dsModifiers->SetEnabled(enabled);
    dbCreature->dsModifierInst->SetEnabled(enabled);
}

void TformModifier::showEvent(QShowEvent *event)
{
    ModifierWindow::showEvent(event);
    // The tables are followed only while the window is shown; showing requeries for any owner set
    // while it was hidden.
    enableTableSources(true);
    cmbSortChange();
}

void TformModifier::hideEvent(QHideEvent *event)
{
    ModifierWindow::hideEvent(event);
    enableTableSources(false);
    // The queries stay closed while hidden; showEvent reopens them.
    qryDirect->Close();
    qryInherited->Close();
}

void TformModifier::closeEvent(QCloseEvent *event)
{
    enableTableSources(false);
    ModifierWindow::closeEvent(event);
}
