/*
 * Edits the modifiers a record keeps as text lines in its Modifiers field, working through the
 * table tmpModifiers. LoadModifierRows parses the owner's text into rows, which two filtered views
 * split into direct and inherited ones; only the direct rows are edited. The first post or delete
 * after a load marks the rows modified and puts the owner into edit. ModifierText then writes
 * every row back as text before the owner posts, before another record is bound, before a
 * collection and on close. The flags loadingRows and writingText stop the handlers from reacting
 * to the editor's own loads and writes, and m_loadedText holds the last loaded or written text, so
 * a change made elsewhere is noticed.
 */
#include "qordesk/creatures/screens/TformMods.h"

#include "platform/db/EDatabaseError.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/db/TQuery.h"
#include "platform/ui/DataSetAction.h"
#include "platform/ui/TDBNavigator.h"
#include "qordesk/core/data/DbEnsureEditable.h"
#include "qordesk/core/data/TdmAccessDb.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/records/ModifierLine.h"
#include "qordesk/creatures/ModifierFieldCheck.h"
#include "qorparts/QORtoolbar.h"
#include "qorparts/QorDBgrid.h"
#include "qorparts/data/QorTable.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QString modifiersField = QStringLiteral("Modifiers");

// Process-wide, as the rows and the owner's text are one store: set while rows are loaded, and while
// the owner's text is written.
bool loadingRows = false;
bool writingText = false;

// Sets the flag for its scope and sets it back to false on leaving, also when an exception
// unwinds; it does not restore an earlier value.
class Guard
{
public:
    explicit Guard(bool &flag)
        : m_flag(flag)
    {
        m_flag = true;
    }
    ~Guard() { m_flag = false; }
    Guard(const Guard &) = delete;
    Guard &operator=(const Guard &) = delete;

private:
    bool &m_flag;
};

// A missing field reads as an empty string here, as 0 in number and as false in logical, so rows
// lacking some of these columns can still be read.
QString text(const TDataSet &row, const char *field)
{
    const TField *found = row.FindField(QLatin1String(field));
    return found ? found->AsString() : QString();
}

int number(const TDataSet &row, const char *field)
{
    const TField *found = row.FindField(QLatin1String(field));
    return found ? found->AsInteger() : 0;
}

bool logical(const TDataSet &row, const char *field)
{
    const TField *found = row.FindField(QLatin1String(field));
    return found && found->AsBoolean();
}

// Every column but ID and Inherited is copied; the caller gives the flag, as the view a row comes
// from already tells its kind.
ModifierLine lineOf(const TDataSet &row, bool inherited)
{
    ModifierLine line;
    line.inherited = inherited;
    line.catId = number(row, "CatId");
    line.ownerId = number(row, "OwnerID");
    line.attribute = text(row, "Attribute");
    line.rank = number(row, "Rank");
    line.value = text(row, "Value");
    line.activeExpr = text(row, "ActiveExpr");
    line.adjustType = text(row, "AdjustType");
    line.include = logical(row, "Include");
    line.reason = text(row, "Reason");
    line.stacks = logical(row, "Stacks");
    line.valueExpr = text(row, "ValueExpr");
    line.modType = text(row, "ModType");
    line.effectType = text(row, "EffectType");
    line.modExp = text(row, "ModExp");
    return line;
}

// id numbers the rows of a load; every other column comes from the line, Inherited included, so a
// line keeps its kind in the table.
void setRow(TDataSet &row, const ModifierLine &line, int id)
{
    const auto set = [&](const char *field, const QVariant &value) {
        row.FieldByName(QLatin1String(field))->SetValue(value);
    };
    set("ID", id);
    set("Inherited", line.inherited);
    set("CatId", line.catId);
    set("OwnerID", line.ownerId);
    set("Attribute", line.attribute);
    set("Rank", line.rank);
    set("Value", line.value);
    set("ActiveExpr", line.activeExpr);
    set("AdjustType", line.adjustType);
    set("Include", line.include);
    set("Reason", line.reason);
    set("Stacks", line.stacks);
    set("ValueExpr", line.valueExpr);
    set("ModType", line.modType);
    set("EffectType", line.effectType);
    set("ModExp", line.modExp);
}

// The rows of a view from its first to its last; its cursor stays where it was.
QList<ModifierLine> linesOf(TDataSet &view, bool inherited)
{
    QList<ModifierLine> lines;
    if (!view.Active() || view.IsEmpty())
        return lines;
    // The bookmark brings the user's current row back after the walk; if it is no longer valid,
    // the cursor stays past the last row.
    const TBookmark where = view.GetBookmark();
    for (view.First(); !view.Eof(); view.Next())
        lines.append(lineOf(view, inherited));
    if (view.BookmarkValid(where))
        view.GotoBookmark(where);
    return lines;
}

// Both views read the one table tmpModifiers and differ only by their filter on Inherited.
QorTable *workView(QObject *owner, const char *name, const char *filter)
{
    auto *view = new QorTable(owner);
    view->setObjectName(QLatin1String(name));
    view->SetTableName(QStringLiteral("tmpModifiers"));
    view->SetFilter(QLatin1String(filter));
    view->SetFiltered(true);
    return view;
}

TDataSource *source(QObject *owner, const char *name, TDataSet *dataSet)
{
    auto *made = new TDataSource(owner);
    made->setObjectName(QLatin1String(name));
    made->SetDataSet(dataSet);
    return made;
}

} // namespace

TformMods::TformMods(QWidget *parent)
    : ModifierWindow(parent)
{
    setObjectName(QStringLiteral("formMods"));
    tabModsDirect = workView(this, "tabModsDirect", "Inherited = false");
    tabModsInherited = workView(this, "tabModsInherited", "Inherited = true");
    dsModsDirect = source(this, "dsModsDirect", tabModsDirect);
    dsModsInherited = source(this, "dsModsInherited", tabModsInherited);
    // The details start on the direct view; dsModsOwner gets its data set from SetOwnerSource.
    dsModsSelected = source(this, "dsModsSelected", tabModsDirect);
    dsModsOwner = source(this, "dsModsOwner", nullptr);

    buildWindow({ QStringLiteral("Attribute"), QStringLiteral("Reason"), QStringLiteral("ModType"),
                    QStringLiteral("Rank") },
        {});
    tbMods->SetDataSource(dmAccessDb ? dmAccessDb->dsBeing : nullptr);
    navDirect->SetDataSource(dsModsDirect);
    gridDirect->SetDataSource(dsModsDirect);
    navInherited->SetDataSource(dsModsInherited);
    gridInherited->SetDataSource(dsModsInherited);
    bindDetails(dsModsSelected, QStringLiteral("ID"));

    tabModsDirect->SetAfterPost([this](TDataSet *) { tabModsDirectAfterPost(); });
    // A delete changes the rows as a post does, so both mark them modified.
    tabModsDirect->SetAfterDelete([this](TDataSet *) { tabModsDirectAfterPost(); });
    tabModsDirect->SetAfterInsert([this](TDataSet *) { tabModsDirectAfterInsert(); });
    tabModsDirect->SetBeforePost([this](TDataSet *) { tabModsDirectBeforePost(); });
    // A direct row is written into the owner's text: without an owner record that holds one there is
    // nowhere to keep it.
    const auto needsOwner = [this](TDataSet *) {
        TDataSet *owner = ownerDataSet();
        // Loads append without this check; otherwise the throw aborts the insert, edit or delete.
        if (loadingRows)
            return;
        if (!owner || owner->IsEmpty() || !owner->FindField(modifiersField))
            throw EDatabaseError(QStringLiteral("There is no record whose modifiers could be edited here."));
    };
    tabModsDirect->SetBeforeInsert(needsOwner);
    tabModsDirect->SetBeforeEdit(needsOwner);
    tabModsDirect->SetBeforeDelete(needsOwner);
    dsModsOwner->SetOnDataChange([this](TDataSource *, TField *) { dsModsOwnerDataChange(); });
    dsModsOwner->SetOnUpdateData([this](TDataSource *) { dsModsOwnerUpdateData(); });
    dsModsOwner->SetOnStateChange([this](TDataSource *) { dsModsOwnerStateChange(); });

    connect(chkShowDirect, &QCheckBox::clicked, this, &TformMods::chkShowDirectClick);
    connect(chkShowInherited, &QCheckBox::clicked, this, &TformMods::chkShowDirectClick);
    connect(cmbSort, &QComboBox::currentIndexChanged, this, &TformMods::cmbSortChange);
    connect(butUpdateInherited, &QPushButton::clicked, this, &TformMods::butUpdateInheritedClick);
    // A navigator's button acts on its view, so the details show that view's row too.
    navDirect->SetBeforeAction([this](TDBNavigator *, TNavigateBtn) { setDetailsSource(dsModsDirect); });
    navInherited->SetBeforeAction(
        [this](TDBNavigator *, TNavigateBtn) { setDetailsSource(dsModsInherited); });
    gridDirect->SetOnEnter([this](TtsCustomGrid *) { gridDirectEnter(); });
    gridInherited->SetOnEnter([this](TtsCustomGrid *) { gridInheritedEnter(); });

    // The views open only on a connected database; while they are closed, loading and emptying the
    // rows do nothing.
    if (dmDb && dmDb->db && dmDb->db->Connected()) {
        for (QorTable *view : { tabModsDirect, tabModsInherited }) {
            view->SetDatabase(dmDb->db);
            DataSetAction::run([view] { view->Open(); });
            ModifierFieldCheck::Install(*view);
        }
    }
    cmbSort->setCurrentIndex(0);
    cmbSortChange();
    m_modified = false;
    m_enabled = true;
    // -1 matches no owner, so the first owner data change loads its rows.
    m_ownerId = -1;
    setDetailsSource(dsModsDirect);
}

TformMods::~TformMods()
{
    // The owner's data set outlives the editor: it must not call back into it.
    dsModsOwner->SetOnDataChange({});
    dsModsOwner->SetOnUpdateData({});
    dsModsOwner->SetOnStateChange({});
    dsModsOwner->SetDataSet(nullptr);
    for (QorTable *view : { tabModsDirect, tabModsInherited }) {
        view->SetAfterPost({});
        view->SetAfterDelete({});
        view->SetAfterInsert({});
        view->SetBeforePost({});
    }
}

TDataSet *TformMods::ownerDataSet() const
{
    TDataSet *owner = dsModsOwner->DataSet();
    // A closed data set counts as no owner.
    return owner && owner->Active() ? owner : nullptr;
}

QVariant TformMods::ownerIdValue() const
{
    TDataSet *owner = ownerDataSet();
    TField *id = owner && !m_srcField.isEmpty() ? owner->FindField(m_srcField) : nullptr;
    // An invalid value means no owner or no ID field, which dsModsOwnerDataChange ignores; an
    // empty owner gives 0.
    if (!id)
        return {};
    return owner->IsEmpty() ? 0 : id->AsInteger();
}

QString TformMods::ownerText() const
{
    TDataSet *owner = ownerDataSet();
    return owner && !owner->IsEmpty() ? text(*owner, "Modifiers") : QString();
}

void TformMods::SetOwnerSource(TDataSource *source, bool show)
{
    // Edits made for the record bound so far go to that record, never to the next one.
    ModifierText();
    // -1 makes the closing dsModsOwnerDataChange load the new owner's rows even when it has the
    // last one's ID.
    m_ownerId = -1;
    m_ownerSource = source;
    dsModsOwner->SetDataSet(source ? source->DataSet() : nullptr);
    const Category category = FindCategory(source);
    m_categoryName = category.name;
    m_categoryId = category.catId;
    m_srcField = category.srcField;
    m_descField = category.descField;
    if (!category.found) {
        // A table without a category row has no owner ID to follow: the rows of the last owner go.
        edEntry->clear();
        m_loadedText.clear();
        emptyWorkTable();
    }
    showCategory(category, show);
    if (show) {
        chkShowDirectClick();
        m_ownerId = -1;
        // A hidden editor loads no rows, so the window is shown before the closing data change
        // loads them.
        this->show();
        raise();
        activateWindow();
    }
    dsModsOwnerDataChange();
}

void TformMods::dsModsOwnerDataChange()
{
    // The editor's own memo writes and row loads also change the owner, and must not reload the
    // rows.
    if (writingText || loadingRows || !m_enabled)
        return;
    const QVariant id = ownerIdValue();
    if (!id.isValid())
        return;
    // A text changed elsewhere (a collection, another window) while no edit of the rows is pending is
    // shown afresh; the rows would otherwise write the stale lines back with the next edit.
    const bool textChanged = !m_modified && ownerText() != m_loadedText;
    // With owner 5 shown, a change to owner 5's text made elsewhere reloads only when no row edit
    // is pending; moving to owner 6 always reloads.
    if (id.toInt() == m_ownerId && !textChanged)
        return;
    m_ownerId = id.toInt();
    TDataSet *owner = ownerDataSet();
    edEntry->setText(
        owner && !owner->IsEmpty() ? text(*owner, m_descField.toLatin1().constData()) : QString());
    // ModifierText runs before the load, so rows still marked modified reach the owner's text
    // before the table is emptied.
    ModifierText();
    LoadModifierRows();
}

void TformMods::dsModsOwnerUpdateData()
{
    // The rows go into the memo as the owner's record is written back, before its post stores it.
    ModifierText();
}

void TformMods::dsModsOwnerStateChange()
{
    TDataSet *owner = ownerDataSet();
    // State changes during ModifierText's own write are ignored.
    if (writingText || !owner || !m_modified || owner->State() != TDataSetState::dsBrowse)
        return;
    // The owner's edit ended without a post (a post writes the rows and clears the mark first): the
    // edits of the rows are dropped with it, and the rows show the owner's text again.
    m_modified = false;
    m_beganOwnerEdit = false;
    LoadModifierRows();
}

void TformMods::ModifierText()
{
    // Without the mark, the owner's text already matches the rows.
    if (!m_modified)
        return;
    TDataSet *owner = ownerDataSet();
    TField *memo = owner ? owner->FindField(modifiersField) : nullptr;
    // With no memo field or no record there is nothing to write to, and the edits are dropped with
    // the mark.
    if (!memo || owner->IsEmpty()) {
        m_modified = false;
        return;
    }
    // A row still being edited is posted first, so its values are among the written lines.
    if (tabModsDirect->State() != TDataSetState::dsBrowse)
        tabModsDirect->Post();
    // Direct lines come first, then inherited ones, so the text keeps the inherited lines the load
    // put into the table.
    const QString written
        = ModifierLine::write(linesOf(*tabModsDirect, false), linesOf(*tabModsInherited, true));
    {
        // writingText stops the memo change from reloading the rows through dsModsOwnerDataChange;
        // DbEnsureEditable is held only for this write.
        Guard writing(writingText);
        DbEnsureEditable editable(owner);
        memo->SetAsString(written);
    }
    m_modified = false;
    // Recording the written text stops the next data change from taking it for a change made
    // elsewhere.
    m_loadedText = written;
}

void TformMods::closeEvent(QCloseEvent *event)
{
    // Closing the editor keeps its edits: the rows go to the owner, and an edit of the owner that only
    // the rows began is posted, as nothing else may post it.
    TDataSet *owner = ownerDataSet();
    // Taken before ModifierText, which clears m_modified.
    const bool post = m_modified && m_beganOwnerEdit;
    DataSetAction::run([&] {
        ModifierText();
        if (post && owner && owner->State() == TDataSetState::dsEdit)
            owner->Post();
    });
    m_beganOwnerEdit = false;
    ModifierWindow::closeEvent(event);
}

void TformMods::emptyWorkTable()
{
    if (!tabModsDirect->Active() || !dmDb)
        return;
    // Pending edits of either view are cancelled before their rows are deleted under them.
    for (QorTable *view : { tabModsDirect, tabModsInherited })
        if (view->State() != TDataSetState::dsBrowse)
            view->Cancel();
    // The statement clears the whole table, direct and inherited rows alike; the refreshes let
    // both views see that.
    dmDb->ExecSQL(QStringLiteral("delete from tmpModifiers"));
    tabModsDirect->Refresh();
    tabModsInherited->Refresh();
}

void TformMods::LoadModifierRows()
{
    if (isHidden() || !tabModsDirect->Active())
        return;
    emptyWorkTable();
    TDataSet *owner = ownerDataSet();
    // An owner without a Modifiers field leaves the table empty and no text to compare with.
    if (!owner || !owner->FindField(modifiersField)) {
        m_loadedText.clear();
        return;
    }
    m_loadedText = ownerText();
    {
        // loadingRows lets the appends pass the owner check, and keeps their posts from marking
        // the rows modified or recompiling ModExp.
        Guard loading(loadingRows);
        int loaded = 0;
        // Lines that do not parse are skipped and take no ID: three lines with an unreadable
        // middle one give rows 1 and 2.
        for (const QString &line : ModifierLine::lines(m_loadedText)) {
            const std::optional<ModifierLine> row = ModifierLine::read(line);
            if (!row)
                continue;
            // Every row is appended through the direct view, yet setRow writes the line's own
            // Inherited flag, so inherited lines show in the inherited view after the refresh.
            tabModsDirect->Append();
            setRow(*tabModsDirect, *row, ++loaded);
            tabModsDirect->Post();
        }
    }
    tabModsDirect->Refresh();
    tabModsInherited->Refresh();
    tabModsDirect->First();
    tabModsInherited->First();
}

void TformMods::CollectModifiers(const QString &ownerKind, bool allRows, const QString &selector)
{
    // Pending edits are written first, so the collection starts from them and its post keeps its lines.
    ModifierText();
    // The collection works on the owner's current record; afterwards no edit is pending, so
    // dsModsOwnerDataChange reloads the rows if the collection changed the text.
    m_collector.Collect(ownerKind, allRows, selector, ownerDataSet());
    cmbSortChange();
    dsModsOwnerDataChange();
}

void TformMods::tabModsDirectAfterPost()
{
    // Only the first change after a load acts; posts during a load or while hidden leave the owner
    // alone.
    if (loadingRows || m_modified || isHidden())
        return;
    TDataSet *owner = ownerDataSet();
    TField *memo = owner ? owner->FindField(modifiersField) : nullptr;
    if (!memo)
        return;
    m_modified = true;
    // An owner already in edit is left to whoever began it; m_beganOwnerEdit marks an edit this
    // editor began, which closeEvent posts.
    if (owner->State() == TDataSetState::dsBrowse) {
        owner->Edit();
        m_beganOwnerEdit = true;
    }
    // Writing the text back unchanged makes the owner record count as changed, so its post writes the
    // rows; an empty field would be stored as it is by a post that does not tell this editor.
    memo->SetAsString(memo->AsString());
}

void TformMods::tabModsDirectAfterInsert()
{
    // CatId and Inherited are set on every insert, including a load's, where setRow then
    // overwrites them; a user's new row thus lands in the direct view.
    tabModsDirect->FieldByName(QStringLiteral("CatId"))->SetAsInteger(m_categoryId);
    tabModsDirect->FieldByName(QStringLiteral("Inherited"))->SetAsBoolean(false);
    if (loadingRows)
        return;
    // A user's new row takes the next ID: when the highest is 4, it gets 5.
    TQuery last;
    last.SetDatabase(tabModsDirect->Database());
    last.SetSQL(QStringLiteral("select max(ID) from tmpModifiers"));
    last.Open();
    tabModsDirect->FieldByName(QStringLiteral("ID"))->SetAsInteger(last.Fields().at(0)->AsInteger() + 1);
    tabModsDirect->FieldByName(QStringLiteral("OwnerID"))->SetAsInteger(0);
    // A new modifier counts and adds until the user says otherwise.
    tabModsDirect->FieldByName(QStringLiteral("Include"))->SetAsBoolean(true);
    tabModsDirect->FieldByName(QStringLiteral("AdjustType"))->SetAsString(QStringLiteral("Add"));
}

void TformMods::tabModsDirectBeforePost()
{
    // Loaded rows keep the categories their lines name.
    if (loadingRows)
        return;
    TDataSet &row = *tabModsDirect;
    // Every user post stamps the current category and compiles ModExp from attribute, adjust type,
    // value and active expression, so ModExp follows those four fields.
    row.FieldByName(QStringLiteral("CatId"))->SetAsInteger(m_categoryId);
    row.FieldByName(QStringLiteral("ModExp"))
        ->SetAsString(ModifierLine::compile(
            text(row, "Attribute"), text(row, "AdjustType"), text(row, "Value"), text(row, "ActiveExpr")));
}

void TformMods::chkShowDirectClick()
{
    // The details follow the direct view when layOutPanes returns true, otherwise the inherited
    // one; both views start at their first row.
    const bool direct = layOutPanes();
    for (QorTable *view : { tabModsDirect, tabModsInherited })
        if (view->Active())
            DataSetAction::run([view] { view->First(); });
    setDetailsSource(direct ? dsModsDirect : dsModsInherited);
}

void TformMods::setDetailsSource(TDataSource *source)
{
    // The details are rebound only when the data set really changes, not on every grid entry.
    if (dsModsSelected->DataSet() == source->DataSet())
        return;
    dsModsSelected->SetDataSet(source->DataSet());
    bindDetails(dsModsSelected, QStringLiteral("ID"));
}

void TformMods::gridDirectEnter()
{
    setDetailsSource(dsModsDirect);
    // Both views read one table, so a refresh on entry shows rows changed through the other view;
    // a view in edit or insert keeps its pending row.
    if (tabModsDirect->Active() && tabModsDirect->State() == TDataSetState::dsBrowse)
        tabModsDirect->Refresh();
}

void TformMods::gridInheritedEnter()
{
    setDetailsSource(dsModsInherited);
    if (tabModsInherited->Active() && tabModsInherited->State() == TDataSetState::dsBrowse)
        tabModsInherited->Refresh();
}

void TformMods::cmbSortChange()
{
    // The combo's text names the index fields; each view settles any pending edit before its index
    // changes, in an action of its own.
    const QString field = cmbSort->currentText();
    for (QorTable *view : { tabModsDirect, tabModsInherited })
        DataSetAction::run([&] {
            if (view->Active())
                view->CheckBrowseMode();
            view->SetIndexFieldNames(field);
        });
}

void TformMods::butUpdateInheritedClick()
{
    // The category name is the owner kind and ':ALL:' the selector; chkAll gives allRows.
    CollectModifiers(m_categoryName, chkAll->isChecked(), QStringLiteral(":ALL:"));
}
