#pragma once

#include "qordesk/campaign/screens/CampaignScreensGlobal.h"

#include <QWidget>

#include <functional>

class NoteTree;
class QAction;
class QMenu;
class QTimer;
class QToolBar;
class QorTable;
class TDBTreeView;
class TDataSet;
class TDataSource;

// The entry tree of the encyclopaedia and of the adventure notes, with its tool bar and menu: insert a
// child or a sibling (asked for its title), delete a branch (asked first, from the menu or the key),
// move up, down and up a level, drag an entry onto another (as its last child or just before it), and go
// to an entry named by a link. The tree is built from the notes table in one pass.
class QORDESK_CAMPAIGN_SCREENS_EXPORT NoteTreePanel : public QWidget
{
    Q_OBJECT
public:
    explicit NoteTreePanel(QWidget *parent = nullptr);

    // A table of the notes over "Knowledge" with that filter, numbered from the counter "idEncyc", open.
    static QorTable *OpenNotes(QObject *owner, const QString &filter);

    void SetDataSource(TDataSource *source);
    TDataSet *Table() const;

    // Each asks nothing more than the window's own menu does.
    bool InsertChild();
    bool InsertSameLevel();
    bool DeleteEntry();
    bool MoveUp();
    bool MoveDown();
    bool MoveUpALevel();
    bool SetAsTop();
    bool DropEntry(int dragged, int target);
    // Whether the current entry may go under that parent (0: the top level): not under itself or its
    // own branch.
    bool MayTakeParent(int parent) const;
    // The entry is selected at the next tick of the timer; an ID the table does not show changes nothing.
    void GoToEntry(int entryId);
    // Runs the pending go-to at once (the timer's tick).
    void timerTimer();
    int PendingEntryID() const { return m_pendingEntryID; }
    int CurrentID() const;

    TDBTreeView *tree = nullptr;
    QToolBar *tb = nullptr;
    QAction *tbPlus = nullptr;
    QAction *tbPlusChild = nullptr;
    QAction *tbMinus = nullptr;
    QAction *tbDown = nullptr;
    QAction *tbUpDown = nullptr;
    QMenu *popupTree = nullptr;
    QTimer *timer = nullptr;

private:
    bool insertUnder(int parent);
    void rebuild();
    bool change(const std::function<bool(NoteTree &)> &step);

    int m_pendingEntryID = 0;
    int m_deletedEntryParent = 0;
};
