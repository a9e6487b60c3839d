#pragma once

#include "qordesk/core/CoreGlobal.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

class QAction;
class QTreeWidgetItem;
class TDataSet;

// One game action of the core actions table, kept in memory.
struct QORDESK_CORE_EXPORT CoreAction
{
    QString name;   // caption of its menu item and tree node
    QString parent; // name of the action it is listed under; empty for the top level
    QString description;
    QString available; // script expression; empty means always available
    QString expression;
    int id = 0; // also the menu item's tag
    bool isAction = false;
    bool subList = false;
    bool codeOverride = false;
    QPointer<QAction> menuItem;
    QTreeWidgetItem *treeNode = nullptr;
    bool visible = true; // result of the last availability pass
};

// The core actions of the run, in table order, arranged as a tree by their parent names. The main
// window shows the tree as a hidden tree view and a popup menu; the scripts reach the records.
class QORDESK_CORE_EXPORT CoreActions
{
public:
    // Receives each placed action with the index of the action it is placed under (-1: top level),
    // parents before their children.
    using PlaceAction = std::function<void(int parentIndex, int index)>;
    // Evaluates an availability expression; an empty text hides the action.
    using Evaluate = std::function<QString(const QString &expression)>;

    // The program's list, made on first use.
    static CoreActions &Program();

    // Replaces the list by the rows of the data set, read from its first row to its end.
    void Load(TDataSet &actions);
    void SetRecords(std::vector<CoreAction> records) { m_records = std::move(records); }
    std::vector<CoreAction> &Records() { return m_records; }

    // The first action with that ID; none when no action has it.
    CoreAction *Find(int id);

    // Places every action under its parent, depth first, in list order. An action reached again on its
    // own path (it names itself or an ancestor's name, or has an empty name at the top level) is left
    // out with what hangs below it; the names left out are returned, so the caller can report them.
    QStringList Arrange(const PlaceAction &place) const;

    // Decides each action's visibility and applies it to its menu item.
    void UpdateAvailability(const Evaluate &evaluate);

private:
    void arrangeUnder(int parentIndex, const QString &parentName, QStringList &path, QStringList &skipped,
        const PlaceAction &place) const;

    std::vector<CoreAction> m_records;
};
