#pragma once

#include "qorparts/QorPartsGlobal.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <QTreeWidget>
#include <functional>
#include <memory>

class TDataSource;
class TField;
class TDataSet;

// How the children of a node are found: through a filter on the parent id, or by reading every record.
enum class TBuildMethod { bmFilter, bmRaw };

// A self-referencing table as a tree: every record has an integer id, an integer parent id and a
// caption; the top level are the records whose parent id is RootID. The tree follows the data set,
// moves it to the record of the selected node, writes edited captions back, and inserts, edits and
// deletes records (a node with its subtree) from the keyboard or from the program.
class QORPARTS_EXPORT TDBTreeView : public QTreeWidget
{
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(TDBTreeView *sender)>;
    using TOnEditingNodeEvent = std::function<void(TDBTreeView *sender, bool &allow)>;
    using TOnInsertingNodeEvent = std::function<void(TDBTreeView *sender, QString &newCaption, bool &allow)>;
    using TOnGenerateIDevent = std::function<void(TDBTreeView *sender, int &newID)>;
    using TOnDropNodeEvent = std::function<void(TDBTreeView *sender, int draggedID, int targetID)>;

    explicit TDBTreeView(QWidget *parent = nullptr);
    ~TDBTreeView() override;

    TDataSource *DataSource() const;
    void SetDataSource(TDataSource *source);
    int RootID() const { return m_rootID; }
    void SetRootID(int rootID);
    const QString &IDField() const { return m_idField; }
    void SetIDField(const QString &fieldName);
    const QString &ParentIDField() const { return m_parentIDField; }
    void SetParentIDField(const QString &fieldName);
    const QString &DisplayField() const { return m_displayField; }
    void SetDisplayField(const QString &fieldName);
    // Why a caption cannot be stored whole (the display field is shorter), empty when it can.
    QString CaptionRefusal(const QString &caption) const;
    // Further fields whose values each node keeps (GetStoredField).
    const QStringList &StoredFieldsList() const { return m_storedFields; }
    void SetStoredFieldsList(const QStringList &fieldNames);
    TBuildMethod BuildMethod() const { return m_buildMethod; }
    void SetBuildMethod(TBuildMethod method);
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly);

    void SetOnEditingNode(TOnEditingNodeEvent handler) { m_onEditingNode = std::move(handler); }
    void SetOnInsertingNode(TOnInsertingNodeEvent handler) { m_onInsertingNode = std::move(handler); }
    void SetOnDeletingNode(TOnEditingNodeEvent handler) { m_onDeletingNode = std::move(handler); }
    // Edits the current record; without it nodes cannot be edited.
    void SetOnEditNode(TNotifyEvent handler) { m_onEditNode = std::move(handler); }
    void SetOnDeleteGetNode(TNotifyEvent handler) { m_onDeleteGetNode = std::move(handler); }
    void SetOnRebuildTree(TNotifyEvent handler) { m_onRebuildTree = std::move(handler); }
    void SetOnGenerateID(TOnGenerateIDevent handler) { m_onGenerateID = std::move(handler); }
    // With a handler, nodes can be dragged onto other nodes of this tree (drags from elsewhere are
    // refused); the handler moves the records and the tree follows the data set.
    void SetOnDropNode(TOnDropNodeEvent handler);
    // With a handler, the Insert key calls it instead of inserting a node itself.
    void SetOnInsertKey(TNotifyEvent handler) { m_onInsertKey = std::move(handler); }

    // While busy, the tree does not follow the data set's changes (the caller rebuilds it afterwards).
    bool IsBusy() const { return m_busy; }
    void SetBusy(bool busy) { m_busy = busy; }

    // Refills the tree from the data set; keepPosition selects the data set's current record again.
    void RebuildTree(bool keepPosition);
    // A new record under the parent node (the top level without one), its caption then edited in place.
    void InsertNew(QTreeWidgetItem *parent);
    void EditNode(QTreeWidgetItem *node);
    // Deletes the node's record and those of its whole subtree, the deepest first.
    void DeleteNode(QTreeWidgetItem *node);
    // The node's kept value of one of StoredFieldsList's fields; empty when it keeps none.
    QString GetStoredField(QTreeWidgetItem *node, const QString &fieldName) const;
    // Selects the node of the data set's current record.
    void UpdateByDataSet();
    bool ValidDataSet() const;
    bool ValidFields();

    static int nodeId(const QTreeWidgetItem *node);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    class TTreeDataLink;
    struct Busy;
    TDataSet *dataSet() const;
    void warn(const QString &message) const;
    bool validIdFieldName(const QString &fieldName, const QString &otherFieldName);
    void fillChildren(QTreeWidgetItem *parent, const QString &filterPrefix);
    void fillFromRows();
    bool acceptsDrag(const QDropEvent *event) const;
    QTreeWidgetItem *addNode(QTreeWidgetItem *parent, const QString &caption, int id);
    void keepStoredFields(int id);
    bool deleteSubtree(QTreeWidgetItem *node);
    QTreeWidgetItem *findNode(int id) const;
    void change(QTreeWidgetItem *node);
    void captionEdited(QTreeWidgetItem *node);

    std::unique_ptr<TTreeDataLink> m_link;
    int m_rootID = 0;
    QString m_idField;
    QString m_parentIDField;
    QString m_displayField;
    QStringList m_storedFields;
    TBuildMethod m_buildMethod = TBuildMethod::bmFilter;
    bool m_readOnly = false;
    bool m_busy = false;
    QHash<int, QStringList> m_stored; // by node id: the id in decimal, then the stored fields' values
    QSet<int> m_placed;               // ids already in the tree while it is filled
    QSet<int> m_expanded;             // ids of the open nodes, kept over rebuilds
    TOnEditingNodeEvent m_onEditingNode;
    TOnInsertingNodeEvent m_onInsertingNode;
    TOnEditingNodeEvent m_onDeletingNode;
    TNotifyEvent m_onEditNode;
    TNotifyEvent m_onDeleteGetNode;
    TNotifyEvent m_onRebuildTree;
    TOnGenerateIDevent m_onGenerateID;
    TOnDropNodeEvent m_onDropNode;
    TNotifyEvent m_onInsertKey;
    int m_draggedID = 0;
};
