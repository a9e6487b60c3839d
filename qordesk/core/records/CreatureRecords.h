#pragma once

#include "qordesk/core/CoreGlobal.h"

#include "qordesk/core/data/DSdef.h"
#include "qordesk/core/records/BngChanges.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class DbTransaction;
class TDataSet;
class TDataSource;
class TField;
class TdbCreature;
class TdmDb;

// The bookkeeping of the creature records in the game data module: which creature is current, the
// field-change categories of the rule scripts and the recalculation bits a change marks, the defaults of
// a new creature, the cascaded deletes (each one transaction), the creature list and the handlers of the
// configuration and adventure records.
class QORDESK_CORE_EXPORT CreatureRecords
{
public:
    // What the module remembers of the creature shown in tabBeing. A remembered race of -1 is not known
    // yet, -2 a new record; "XYX" a text not known yet.
    struct Remembered
    {
        int ID = -1;
        int RaceID = -1;
        QString SubRace = QStringLiteral("XXX");
        QString Templates;
    };

    explicit CreatureRecords(TdmDb &gameData);
    ~CreatureRecords();
    CreatureRecords(const CreatureRecords &) = delete;
    CreatureRecords &operator=(const CreatureRecords &) = delete;

    // Binds the handlers on the game data module's data sets; done once, by the module.
    void Bind();
    // Binds the cascades of the creature detail module's data sets.
    void BindCreatureModule(TdbCreature &creatureData);
    // A window's own data set gets the shared delete handlers: deleting one of its rows first deletes
    // all rows of `detail` (none: no cascade), in the delete's transaction. Freed data sets drop out.
    void BindDeleteCascade(TDataSet *dataSet, TDataSet *detail);
    // The ID of the creature record the program stands on; 0 when there is none.
    int CurrentCreatureId() const;

    // The rule scripts' registration of a change category (regChangeSet); false when there is no room.
    bool RegisterChangeSet(const QString &name, const QString &fieldList);
    void UpdateCreatureList();
    // The listed creatures as "ID:name" lines, as players' clients ask for them; empty while no list is open.
    QString CreatureListText();
    // Reads the creature list's rows again and stays on the current creature.
    void RefreshCreatureList();
    bool LocateInCreatureList(int creatureId);
    bool SetCurrentCreature(int creatureId);
    void MarkCreatureChanged(TDataSet *dataSet);
    bool CheckCreatureIdentity();
    void FlushAdventureDefaults();
    // The shared BeforeDelete: the cascade of the row about to be deleted, in a transaction that ends
    // with the delete.
    void BeforeDelete(TDataSet *dataSet);
    // The shared AfterDelete and the error of a delete: the delete's transaction is kept or undone.
    void AfterDelete(TDataSet *dataSet);
    void DeleteFailed(TDataSet *dataSet);
    // Removes a creature and its detail rows, all or nothing, by statements on the database (open data
    // sets see it at their next refresh); false when there is no creature of that ID.
    bool RemoveCreature(int creatureId);

    Remembered CurrentCreature;
    BngChanges Changes;
    int CreatureListView = 0;  // 0..7; below 0 no view is selected and the list is not rebuilt
    int CreatureListOrder = 0; // 0 by initiative, otherwise by name
    int CreatureListGeneration = 0;
    int PendingDefaultGroup = -1;
    // A creature prepared by the main window; the next new creature is filled from it.
    std::unique_ptr<DSdef> PendingCreatureCopy;

    // What windows do when they exist; unset ones are skipped.
    std::function<void()> refreshChangedAbilities;                       // the creature screen
    std::function<void(TDataSource *, TField *)> actionWindowDataChange; // the action execution window
    std::function<void()> adventureChanged;                              // the adventure window's tree
    std::function<void(double time)> gameTimeChanged;                    // the action window's date and time
    std::function<void()> classesDirty;                                  // the level-up window

private:
    void tabBeingAfterOpen();
    void tabBeingAfterInsert();
    void tabBeingAfterEdit();
    void tabBeingAfterPost();
    void tabBeingBeforeDelete();
    void tabBeingAfterDelete();
    void dsBeingDataChange(TField *field);
    void dsBeingsViewDataChange();
    void dsConfigDataChange(TField *field);
    void dsAdventureDataChange(TField *field);
    void deleteCreatureDetails(int creatureId);
    // The adventure delete, once the user agreed to it.
    void deleteAdventure(bool withCreatures);
    void markCurrent(quint32 bits);
    // The rule calls that hand them a challenge rating or an initiative bonus entered in the creature's
    // edit; empty when neither changed.
    static QString enteredFigures(TDataSet *dataSet);
    void runScript(const QString &text);
    void requestRefresh(const QString &name, bool now);

    TdmDb &m_data;
    // The copy a new creature was filled from, until the creature is posted and gets its detail rows.
    std::unique_ptr<DSdef> m_copyAwaitingPost;
    // Deletes under way, innermost last: each holds its transaction from BeforeDelete to AfterDelete.
    struct PendingDelete
    {
        TDataSet *dataSet;
        std::unique_ptr<DbTransaction> transaction;
    };
    QList<PendingDelete *> m_pendingDeletes;
    // The cascades windows bound on their own data sets.
    struct BoundCascade
    {
        QPointer<TDataSet> dataSet;
        QPointer<TDataSet> detail;
    };
    QList<BoundCascade> m_boundCascades;
    std::unique_ptr<PendingDelete> takePending(TDataSet *dataSet);
    void discardPending();
    void armDiscard(int delayMs);
    int m_loopLevel = 0;
    bool m_inIdentityCheck = false;
    bool m_inConfigChange = false;
    bool m_rebuildingList = false;
    int m_lastListedId = -1;
    double m_lastGameTime = 0;
    int m_lastAdventure = -1;
    QString m_lastItemFilter;
};
