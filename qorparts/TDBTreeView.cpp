/*
 * Shows a self-referencing data set as a tree. Each record with an integer id and parent id
 * becomes a node under its parent's node, and the top level holds the records whose parent id is
 * RootID. A data link rebuilds the tree when the data set changes. The Busy guard marks the spans
 * in which the tree moves or edits the data set itself, so the link ignores those changes.
 * Selecting a node locates its record. Renaming, inserting, deleting and editing nodes write
 * through to the data set, and a drop hands the dragged and target ids to the program's handler,
 * which moves the records.
 */
#include "qorparts/TDBTreeView.h"

#include "platform/db/TDataLink.h"
#include "platform/db/TDataSet.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/sys/Dialogs.h"

#include <QHeaderView>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>

namespace {

// Ids and parent ids must be whole numbers: only these four integer types pass, and a missing
// field fails.
bool isIntegerField(const TField *field)
{
    if (!field)
        return false;
    switch (field->DataType()) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftWord:
    case TFieldType::ftAutoInc:
        return true;
    default:
        return false;
    }
}

const QString sameFieldMessage
    = QStringLiteral(": IDField and ParendIDField cann't refer to the same field!");

} // namespace

// The tree's link to its data source: the tree follows every change the data set reports, except the
// ones it makes itself.
class TDBTreeView::TTreeDataLink : public TDataLink
{
public:
    explicit TTreeDataLink(TDBTreeView &tree)
        : m_tree(tree)
    {
    }
    // An opened data set gets the tree built from the top; a closed one leaves the tree empty.
    void ActiveChanged() override
    {
        if (Active())
            m_tree.RebuildTree(false);
        else
            m_tree.clear();
    }
    // A record being edited or inserted is left alone: rebuilding would move the data set and so
    // drop it. The post that ends it reports the change again.
    void DataSetChanged() override
    {
        const TDataSetState state = DataSet()->State();
        if (!m_tree.m_busy && state != TDataSetState::dsEdit && state != TDataSetState::dsInsert)
            m_tree.RebuildTree(true);
    }
    // A change to one record may change its caption or its parent, so it is treated as a change of
    // the whole set.
    void RecordChanged(TField *) override { DataSetChanged(); }

private:
    TDBTreeView &m_tree;
};

// The tree changes the data set itself for its time: what the data set reports then is not followed.
struct TDBTreeView::Busy
{
    // Keeps the earlier flag, so nested guards (EditNode holds one while RebuildTree takes
    // another) do not clear it too early.
    explicit Busy(TDBTreeView &tree)
        : m_tree(tree)
        , m_was(tree.m_busy)
    {
        tree.m_busy = true;
    }
    ~Busy() { m_tree.m_busy = m_was; }
    TDBTreeView &m_tree;
    bool m_was;
};

TDBTreeView::TDBTreeView(QWidget *parent)
    : QTreeWidget(parent)
    , m_link(std::make_unique<TTreeDataLink>(*this))
{
    setColumnCount(1);
    header()->hide();
    SetReadOnly(false);
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *node) { change(node); });
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *node) { captionEdited(node); });
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *node) { m_expanded.insert(nodeId(node)); });
    connect(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem *node) { m_expanded.remove(nodeId(node)); });
}

TDBTreeView::~TDBTreeView()
{
    // Set before unbinding, so no data-set change reported while the link lets go starts a
    // rebuild.
    m_busy = true;
    m_link->SetDataSource(nullptr);
}

TDataSource *TDBTreeView::DataSource() const
{
    return m_link->DataSource();
}

void TDBTreeView::SetDataSource(TDataSource *source)
{
    if (source == m_link->DataSource())
        return;
    // Binding builds the tree once, when the link becomes active, not again for the change it reports.
    Busy busy(*this);
    // The ids of the old data set's open branches mean nothing in the new one.
    m_expanded.clear();
    m_link->SetDataSource(source);
}

TDataSet *TDBTreeView::dataSet() const
{
    return m_link->DataSet();
}

void TDBTreeView::SetRootID(int rootID)
{
    // Rebuilds at once, without the active-link check the other setters make; ValidFields stops
    // the rebuild while the tree is unbound.
    m_rootID = rootID;
    RebuildTree(false);
}

void TDBTreeView::SetIDField(const QString &fieldName)
{
    // A name is checked only against an open data set; while the tree is unbound or the set is
    // closed, any name is taken and ValidFields judges it at the next rebuild.
    if (!validIdFieldName(fieldName, m_parentIDField))
        return;
    m_idField = fieldName;
    if (m_link->Active())
        RebuildTree(false);
}

void TDBTreeView::SetParentIDField(const QString &fieldName)
{
    if (!validIdFieldName(fieldName, m_idField))
        return;
    m_parentIDField = fieldName;
    if (m_link->Active())
        RebuildTree(false);
}

// A name the data set lacks passes here, since only a present non-integer field is refused. The
// comparison with the other id field here is case-sensitive, while ValidFields compares without
// case, so "ID" and "id" pass here and are then refused at rebuild.
bool TDBTreeView::validIdFieldName(const QString &fieldName, const QString &otherFieldName)
{
    TDataSet *set = dataSet();
    if (!set || !set->Active() || fieldName.isEmpty())
        return true;
    const TField *field = set->FindField(fieldName);
    if (field && !isIntegerField(field)) {
        warn(QStringLiteral(": Incorrect field type"));
        return false;
    }
    if (fieldName == otherFieldName) {
        warn(sameFieldMessage);
        return false;
    }
    return true;
}

// Display, stored-field and build-method changes keep the current record's node selected; id field
// changes rebuild from the top.
void TDBTreeView::SetDisplayField(const QString &fieldName)
{
    m_displayField = fieldName;
    if (m_link->Active())
        RebuildTree(true);
}

void TDBTreeView::SetStoredFieldsList(const QStringList &fieldNames)
{
    m_storedFields = fieldNames;
    if (m_link->Active())
        RebuildTree(true);
}

void TDBTreeView::SetBuildMethod(TBuildMethod method)
{
    m_buildMethod = method;
    if (m_link->Active())
        RebuildTree(true);
}

void TDBTreeView::SetReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    // Editable: a click on the node already selected, or the platform's edit key, opens its
    // caption editor, and each edit ends in captionEdited.
    setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                             : QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
}

void TDBTreeView::warn(const QString &message) const
{
    // Messages start with the tree's object name, so a warning says which tree it concerns.
    Dialogs::warning(objectName() + message);
}

bool TDBTreeView::ValidDataSet() const
{
    return m_link->Active() && dataSet() && dataSet()->Active();
}

bool TDBTreeView::ValidFields()
{
    // Checked on every rebuild, so a wrong setting warns each time the data set changes and stops
    // the build without touching the tree.
    if (!m_link->Active())
        return false;
    TDataSet *set = dataSet();
    if (!isIntegerField(set->FindField(m_idField))) {
        warn(QStringLiteral(": IDField not defined or of incorrect type"));
        return false;
    }
    if (!isIntegerField(set->FindField(m_parentIDField))) {
        warn(QStringLiteral(": ParentIDField not defined or of incorrect type"));
        return false;
    }
    if (!set->FindField(m_displayField)) {
        warn(QStringLiteral(": DisplayField not defined"));
        return false;
    }
    if (m_idField.compare(m_parentIDField, Qt::CaseInsensitive) == 0) {
        warn(sameFieldMessage);
        return false;
    }
    return true;
}

int TDBTreeView::nodeId(const QTreeWidgetItem *node)
{
    // The record id sits in the node's user role; no node gives 0, which the drag code reads as
    // nothing dragged.
    return node ? node->data(0, Qt::UserRole).toInt() : 0;
}

namespace {

// While the tree is filled: the data set's controls are off and, when children are found by filter,
// its own filter is put back afterwards, also when the fill fails.
class TreeFillScope
{
public:
    // Takes the data set's filter and filtered flag before any child filter replaces them.
    TreeFillScope(TDataSet &set, bool filtering)
        : m_set(set)
        , m_filter(set.Filter())
        , m_filtered(set.Filtered())
        , m_filtering(filtering)
    {
        m_set.DisableControls();
    }
    ~TreeFillScope()
    {
        try {
            restoreFilter();
        } catch (...) {
            // The filter that stood before was accepted once; nothing is left to do when it is not now.
        }
        m_set.EnableControls();
    }
    // "(filter) AND " when the data set was filtered, else nothing.
    QString filterPrefix() const
    {
        // Example: a set filtered by "Kind = 2" gives "(Kind = 2) AND ", so a child filter becomes
        // "(Kind = 2) AND (Parent = 5)".
        return m_filtered && !m_filter.isEmpty() ? QStringLiteral("(%1) AND ").arg(m_filter) : QString();
    }
    void restoreFilter()
    {
        if (!m_filtering)
            return;
        // Cleared first, so the destructor's call does nothing once RebuildTree has already put
        // the filter back.
        m_filtering = false;
        m_set.SetFilter(m_filter);
        m_set.SetFiltered(m_filtered);
    }

private:
    TDataSet &m_set;
    QString m_filter;
    bool m_filtered;
    bool m_filtering;
};

} // namespace

void TDBTreeView::RebuildTree(bool keepPosition)
{
    if (!ValidFields())
        return;
    {
        Busy busy(*this);
        TDataSet &set = *dataSet();
        // Stored values are gathered again by the fill.
        m_stored.clear();
        // An empty data set has no tree: what was shown before goes.
        if (set.IsEmpty()) {
            clear();
            return;
        }
        // The id to select again: with keepPosition it is the current record's id, or RootID while
        // the tree is still empty; otherwise 0, which is then unused.
        const int targetId = !keepPosition ? 0
            : topLevelItemCount() == 0     ? m_rootID
                                           : set.FieldByName(m_idField)->AsInteger();
        // Only the filter build changes the data set's filter, so only then does the scope put it
        // back.
        TreeFillScope scope(set, m_buildMethod == TBuildMethod::bmFilter);
        clear();
        // Empty for each fill, so cycle detection starts fresh; InsertNew adds to it afterwards.
        m_placed.clear();
        if (m_buildMethod == TBuildMethod::bmRaw)
            fillFromRows();
        else
            fillChildren(nullptr, scope.filterPrefix());
        if (topLevelItemCount() > 0)
            topLevelItem(0)->setExpanded(true);
        // Rebuilt, the branches the user opened stay open.
        if (!m_expanded.isEmpty())
            for (QTreeWidgetItemIterator it(this); *it; ++it)
                if (m_expanded.contains(nodeId(*it)))
                    (*it)->setExpanded(true);
        // The filter comes back before Locate, so the target is searched for in the set the user
        // had and not in the last child filter.
        scope.restoreFilter();
        if (keepPosition && set.Locate(m_idField, targetId))
            UpdateByDataSet();
        else
            setCurrentItem(topLevelItem(0));
        // The record shown is the one of the node selected, wherever the fill or a lost target left the set.
        if (currentItem())
            set.Locate(m_idField, nodeId(currentItem()));
    }
    if (m_onRebuildTree)
        m_onRebuildTree(this);
}

// Adds the records whose parent id is the node's id (RootID for the top level), then their children.
// A record already in the tree is not added again, so a record that names itself or one of its
// ancestors as parent ends the descent instead of repeating it forever.
void TDBTreeView::fillChildren(QTreeWidgetItem *parent, const QString &filterPrefix)
{
    // Positions the data set on each of the parent's children in turn; the last descent leaves it
    // wherever its final walk ended.
    TDataSet &set = *dataSet();
    const int parentId = parent ? nodeId(parent) : m_rootID;
    const bool filtering = m_buildMethod == TBuildMethod::bmFilter;
    if (filtering) {
        // Example: ParentIDField "Parent", parent id 5 and no prefix give the filter "(Parent =
        // 5)".
        set.SetFilter(filterPrefix + QStringLiteral("(%1 = %2)").arg(m_parentIDField).arg(parentId));
        set.SetFiltered(true);
    }
    const TField *idField = set.FieldByName(m_idField);
    const TField *parentField = set.FieldByName(m_parentIDField);
    const TField *displayField = set.FieldByName(m_displayField);
    QList<QTreeWidgetItem *> children;
    // With the filter, only the parent's children are walked; without it, every record is read
    // again for each node, so the cost grows with nodes times records.
    for (set.First(); !set.Eof(); set.Next()) {
        if (!filtering && (parentField->IsNull() || parentField->AsInteger() != parentId))
            continue;
        const int id = idField->AsInteger();
        if (m_placed.contains(id))
            continue;
        m_placed.insert(id);
        children.append(addNode(parent, displayField->AsString(), id));
        keepStoredFields(id);
    }
    // Descends only after the loop, because each descent moves the data set and replaces the
    // filter the loop walks.
    for (QTreeWidgetItem *child : std::as_const(children))
        fillChildren(child, filterPrefix);
}

// Reads every record once, without moving the data set, and places each under its parent: one pass for
// any number of parents.
void TDBTreeView::fillFromRows()
{
    TDataSet &set = *dataSet();
    const TField *idField = set.FieldByName(m_idField);
    const TField *parentField = set.FieldByName(m_parentIDField);
    const TField *displayField = set.FieldByName(m_displayField);
    QList<const TField *> storedFields;
    // Looked up once; a missing name keeps an empty slot, so positions still match those of
    // GetStoredField.
    for (const QString &name : std::as_const(m_storedFields))
        storedFields.append(set.FindField(name));
    struct Row
    {
        int id;
        QString caption;
        QStringList stored;
    };
    QHash<int, QList<Row>> byParent;
    const int count = set.RecordCount();
    for (int row = 0; row < count; ++row) {
        const QVariant parent = set.FieldValueAt(row, parentField);
        // A record with no parent id belongs under no node and is left out, as fillChildren does.
        if (parent.isNull())
            continue;
        Row entry { set.FieldValueAt(row, idField).toInt(), set.FieldValueAt(row, displayField).toString(), {} };
        // The id comes first, as keepStoredFields stores it.
        entry.stored.append(QString::number(entry.id));
        for (const TField *field : std::as_const(storedFields))
            entry.stored.append(field ? set.FieldValueAt(row, field).toString() : QString());
        byParent[parent.toInt()].append(entry);
    }
    // Breadth first, so a record naming a descendant as its parent is placed once at most.
    QList<std::pair<QTreeWidgetItem *, int>> pending { { nullptr, m_rootID } };
    // pending grows while it is walked, so it is indexed rather than iterated.
    for (qsizetype next = 0; next < pending.size(); ++next) {
        const auto [parentNode, parentId] = pending.at(next);
        for (const Row &row : byParent.value(parentId)) {
            if (m_placed.contains(row.id))
                continue;
            m_placed.insert(row.id);
            pending.append({ addNode(parentNode, row.caption, row.id), row.id });
            m_stored.insert(row.id, row.stored);
        }
    }
}

QTreeWidgetItem *TDBTreeView::addNode(QTreeWidgetItem *parent, const QString &caption, int id)
{
    auto *node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    // Blocked, so setting the caption emits no itemChanged, which would write the caption back to
    // the record as a user edit.
    const QSignalBlocker quiet(this);
    node->setText(0, caption);
    node->setData(0, Qt::UserRole, id);
    // Every node's caption is editable; the edit triggers set by SetReadOnly decide whether the
    // user can open it.
    node->setFlags(node->flags() | Qt::ItemIsEditable);
    return node;
}

// The current record's id and stored fields, kept for its node.
void TDBTreeView::keepStoredFields(int id)
{
    // Reads the data set's current record, so the set must stand on the record with this id.
    TDataSet &set = *dataSet();
    QStringList values { QString::number(id) };
    for (const QString &name : std::as_const(m_storedFields)) {
        const TField *field = set.FindField(name);
        values.append(field ? field->AsString() : QString());
    }
    m_stored.insert(id, values);
}

// Matches the name without case and reads slot position+1, since slot 0 holds the id. Example:
// stored fields ("Kind", "Code") and "code" give position 1, so slot 2 is read. An unknown name,
// no node or a short list gives empty text.
QString TDBTreeView::GetStoredField(QTreeWidgetItem *node, const QString &fieldName) const
{
    const auto named = std::find_if(m_storedFields.cbegin(), m_storedFields.cend(),
        [&fieldName](const QString &name) { return name.compare(fieldName, Qt::CaseInsensitive) == 0; });
    const qsizetype position = named == m_storedFields.cend() ? -1 : named - m_storedFields.cbegin();
    const auto stored = node ? m_stored.constFind(nodeId(node)) : m_stored.constEnd();
    if (position < 0 || stored == m_stored.constEnd() || position + 1 >= stored->size())
        return QString();
    return stored->at(position + 1);
}

QTreeWidgetItem *TDBTreeView::findNode(int id) const
{
    // Walks every node in order; the first with the id wins.
    for (QTreeWidgetItemIterator it(const_cast<TDBTreeView *>(this)); *it; ++it)
        if (nodeId(*it) == id)
            return *it;
    return nullptr;
}

void TDBTreeView::UpdateByDataSet()
{
    if (!m_link->Active())
        return;
    // A record with no node in the tree leaves the selection as it is.
    if (QTreeWidgetItem *node = findNode(dataSet()->FieldByName(m_idField)->AsInteger()))
        setCurrentItem(node);
}

void TDBTreeView::change(QTreeWidgetItem *node)
{
    // Ignored while busy, so the selections the tree makes itself while rebuilding do not move the
    // data set.
    if (m_busy || !node || !ValidDataSet())
        return;
    Busy busy(*this);
    // A node whose record is gone sends the data set to its first record instead.
    if (!dataSet()->Locate(m_idField, nodeId(node)))
        dataSet()->First();
}

QString TDBTreeView::CaptionRefusal(const QString &caption) const
{
    const TField *field = ValidDataSet() ? dataSet()->FindField(m_displayField) : nullptr;
    // Only a string display field with a positive size is checked. Example: with size 20, a
    // 25-character caption gets the message and a 20-character one passes.
    if (!field || field->DataType() != TFieldType::ftString || field->Size() <= 0 || caption.size() <= field->Size())
        return QString();
    return QStringLiteral("A name has at most %1 characters; \"%2\" has %3. Please give a shorter one.")
        .arg(field->Size())
        .arg(caption)
        .arg(caption.size());
}

void TDBTreeView::captionEdited(QTreeWidgetItem *node)
{
    if (m_busy || !node || !m_link->Active())
        return;
    Busy busy(*this);
    TDataSet &set = *dataSet();
    if (!set.Locate(m_idField, nodeId(node)))
        return;
    // A name too long for the record is refused, not cut: the node shows the stored one again.
    if (const QString refusal = CaptionRefusal(node->text(0)); !refusal.isEmpty()) {
        // Busy is held, so the itemChanged this reset emits returns at once.
        node->setText(0, set.FieldByName(m_displayField)->AsString());
        Dialogs::warning(refusal);
        return;
    }
    // A record already in edit or insert is written as it stands, not restarted.
    if (set.State() != TDataSetState::dsEdit && set.State() != TDataSetState::dsInsert)
        set.Edit();
    set.FieldByName(m_displayField)->SetAsString(node->text(0));
    set.Post();
}

void TDBTreeView::InsertNew(QTreeWidgetItem *parent)
{
    if (m_readOnly || !ValidDataSet())
        return;
    // The default caption; the inserting handler may change it or refuse the insert.
    QString caption = QStringLiteral("New item");
    bool allow = true;
    if (m_onInsertingNode)
        m_onInsertingNode(this, caption, allow);
    if (!allow)
        return;
    QTreeWidgetItem *node = nullptr;
    {
        Busy busy(*this);
        TDataSet &set = *dataSet();
        set.Insert();
        set.FieldByName(m_displayField)->SetAsString(caption);
        // The new record's parent is the given node, or RootID for the top level.
        set.FieldByName(m_parentIDField)->SetAsInteger(parent ? nodeId(parent) : m_rootID);
        TField *idField = set.FieldByName(m_idField);
        int id = 0;
        // An autoincrement id is known only after the post.
        if (idField->DataType() == TFieldType::ftAutoInc) {
            set.Post();
            id = idField->AsInteger();
        } else {
            if (m_onGenerateID) {
                m_onGenerateID(this, id);
            } else {
                // Without a generator, the id is one more than the largest id in the tree, and at
                // least 1. Example: nodes 1, 4 and 7 give 8, and an empty tree gives 1. Records
                // with no node are not counted.
                id = 1;
                for (QTreeWidgetItemIterator it(this); *it; ++it)
                    id = std::max(id, nodeId(*it) + 1);
            }
            idField->SetAsInteger(id);
            set.Post();
        }
        // Busy kept the post from rebuilding the tree, so the node is added here and marked as
        // placed.
        node = addNode(parent, caption, id);
        m_placed.insert(id);
    }
    // Outside Busy, so selecting the new node locates its record through change; editItem then
    // opens its caption editor.
    setCurrentItem(node);
    editItem(node);
}

void TDBTreeView::DeleteNode(QTreeWidgetItem *node)
{
    if (m_readOnly || !node || !ValidDataSet())
        return;
    bool allow = true;
    if (m_onDeletingNode)
        m_onDeletingNode(this, allow);
    if (!allow)
        return;
    bool inStep = true;
    {
        Busy busy(*this);
        // While busy, the deletes do not each rebuild the tree.
        inStep = deleteSubtree(node);
        if (m_onDeleteGetNode)
            m_onDeleteGetNode(this);
        UpdateByDataSet();
    }
    // When part of the subtree stayed, the tree is rebuilt from the data set, keeping position.
    if (!inStep)
        RebuildTree(true);
}

// Children first, then the node's own record. A record that cannot be found or does not go keeps its
// node; false then, as the tree no longer matches the data set.
bool TDBTreeView::deleteSubtree(QTreeWidgetItem *node)
{
    bool inStep = true;
    // Goes backwards, since each deleted child leaves its parent's list.
    for (int i = node->childCount() - 1; i >= 0; --i)
        inStep = deleteSubtree(node->child(i)) && inStep;
    TDataSet &set = *dataSet();
    const int id = nodeId(node);
    if (!set.Locate(m_idField, id))
        return false;
    set.Delete();
    // A set still standing on a record with this id after Delete means the record stayed.
    if (!set.IsEmpty() && set.FieldByName(m_idField)->AsInteger() == id)
        return false;
    m_stored.remove(id);
    m_placed.remove(id);
    delete node;
    return inStep;
}

void TDBTreeView::EditNode(QTreeWidgetItem *node)
{
    if (m_readOnly || !node || !m_onEditNode || !m_link->Active())
        return;
    {
        Busy busy(*this);
        TDataSet &set = *dataSet();
        // Taken so the data set goes back to where it stood before the edit.
        const TBookmark position = set.GetBookmark();
        if (!set.Locate(m_idField, nodeId(node))) {
            Dialogs::error(
                QStringLiteral("Impossible to synchronize data tree: possibly dataset have been changed!"));
            return;
        }
        bool allow = true;
        if (m_onEditingNode)
            m_onEditingNode(this, allow);
        if (allow) {
            m_onEditNode(this);
            // A node added by InsertNew has no stored values, so the tree is rebuilt around it
            // instead.
            if (m_stored.contains(nodeId(node)))
                keepStoredFields(nodeId(node));
            else
                RebuildTree(true);
            const QSignalBlocker quiet(this);
            node->setText(0, set.FieldByName(m_displayField)->AsString());
        }
        if (set.BookmarkValid(position))
            set.GotoBookmark(position);
    }
    // Outside Busy, this moves the data set to the node's record, which the bookmark may have left
    // elsewhere.
    change(node);
}

void TDBTreeView::keyPressEvent(QKeyEvent *event)
{
    // The base handles navigation first; the keys below then act on the node it left current.
    QTreeWidget::keyPressEvent(event);
    // Inside a caption editor, the keys belong to the editor.
    if (!m_link->Active() || m_readOnly || state() == QAbstractItemView::EditingState)
        return;
    QTreeWidgetItem *selected = currentItem();
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (selected)
            selected->setExpanded(!selected->isExpanded());
        break;
    case Qt::Key_Space:
        if (selected)
            EditNode(selected);
        break;
    case Qt::Key_Insert:
        // A program insert handler replaces the default insert, which adds a child of the selected
        // node or a top-level node when there is none.
        if (m_onInsertKey)
            m_onInsertKey(this);
        else
            InsertNew(selected);
        break;
    case Qt::Key_Delete:
        if (selected)
            DeleteNode(selected);
        break;
    default:
        break;
    }
}

void TDBTreeView::mousePressEvent(QMouseEvent *event)
{
    QTreeWidget::mousePressEvent(event);
    // A click on the node already current emits no currentItemChanged, so the record is located
    // again here.
    if (event->button() == Qt::LeftButton && currentItem())
        change(currentItem());
}

void TDBTreeView::SetOnDropNode(TOnDropNodeEvent handler)
{
    m_onDropNode = std::move(handler);
    // Dragging is on only while a drop handler is set.
    setDragEnabled(bool(m_onDropNode));
    setAcceptDrops(bool(m_onDropNode));
    setDropIndicatorShown(bool(m_onDropNode));
    setDragDropMode(m_onDropNode ? QAbstractItemView::DragDrop : QAbstractItemView::NoDragDrop);
}

void TDBTreeView::startDrag(Qt::DropActions supportedActions)
{
    // Held only while the drag runs: the base startDrag returns when the drag ends, and 0
    // afterwards means no drag from this tree.
    m_draggedID = nodeId(currentItem());
    QTreeWidget::startDrag(supportedActions);
    m_draggedID = 0;
}

// Only a drag that began on a node of this tree is taken.
bool TDBTreeView::acceptsDrag(const QDropEvent *event) const
{
    return m_onDropNode && !m_readOnly && event->source() == this && m_draggedID != 0;
}

void TDBTreeView::dragEnterEvent(QDragEnterEvent *event)
{
    if (acceptsDrag(event))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TDBTreeView::dragMoveEvent(QDragMoveEvent *event)
{
    QTreeWidgetItem *target = acceptsDrag(event) ? itemAt(event->position().toPoint()) : nullptr;
    // A node cannot be dropped onto itself.
    if (target && nodeId(target) != m_draggedID)
        event->acceptProposedAction();
    else
        event->ignore();
}

// The records move, not the nodes: the handler changes the data set and the tree is built from it.
void TDBTreeView::dropEvent(QDropEvent *event)
{
    QTreeWidgetItem *target = acceptsDrag(event) ? itemAt(event->position().toPoint()) : nullptr;
    // IgnoreAction, so the view moves or removes no items itself; the tree changes only through
    // the data set.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    const int dragged = m_draggedID;
    if (!target || nodeId(target) == dragged)
        return;
    m_onDropNode(this, dragged, nodeId(target));
}
