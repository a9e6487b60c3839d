#pragma once

#include "qordesk/creatures/screens/CreaturesScreensGlobal.h"

#include <QColor>
#include <QList>
#include <QSet>
#include <QStringList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QCloseEvent;
class QGroupBox;
class QorDBgrid;
class QORtoolbar;
class QorTable;
class QPushButton;
class QTabWidget;
class QTimer;
class TDataSet;
class TDataSource;
class TDBEdit;
class TDBLookupComboBox;
class TDBNavigator;

// "Spells & Powers": for the current creature and each of its spell-casting classes, the spells it
// knows and the uses it memorised or cast, with the slots per level the rule scripts computed. Every
// change marks the window changed; the update ("g_spellUpdate();") runs on a timer tick while
// "AutoUpdate" is ticked, on "Update", on entering the creature choice and on closing.
class QORDESK_CREATURES_SCREENS_EXPORT TformCreatPowers : public QWidget
{
    Q_OBJECT
public:
    explicit TformCreatPowers(QWidget *parent = nullptr);
    ~TformCreatPowers() override;

    // Green above 0, red below, invalid (the edit's own colour) at 0, for an "Unused" text.
    static QColor UnusedColour(const QString &text);

    void ApplyClassFilter();
    void ApplyKnownFilter();
    void RecolourUnused();

    void butAddToKnownClick();
    void butMemorizeAvailableClick();
    void butMemorizeKnownClick();
    void butRemoveKnownClick();
    void butRemoveUseClick();
    void butCastClick();
    void butUpdateClick();
    void timerTick();
    void cmbCreatureEnter();

    bool SpellsChanged() const { return m_spellsChanged; }
    int RememberedSpell() const { return m_rememberedSpell; }

    QorTable *tabCreatSpellClass = nullptr;
    QorTable *tabAvailable = nullptr;
    QorTable *tabSpellsKnown = nullptr;
    QorTable *tabSpellUse = nullptr;
    TDataSource *dsCreatSpellClass = nullptr;
    TDataSource *dsAvailable = nullptr;
    TDataSource *dsSpellsKnown = nullptr;
    TDataSource *dsSpellUse = nullptr;

    QORtoolbar *tbPowers = nullptr;
    TDBLookupComboBox *cmbCreature = nullptr;
    QorDBgrid *grdAvailable = nullptr;
    QComboBox *cmbAvailLevel = nullptr;
    QPushButton *butAddToKnown = nullptr;
    QPushButton *butMemorizeAvail = nullptr;
    QPushButton *butCastAvail = nullptr;
    QorDBgrid *grdKnown = nullptr;
    QComboBox *cmbKnownLevel = nullptr;
    QCheckBox *chkMemo = nullptr;
    QPushButton *butMemorizeKnown = nullptr;
    QPushButton *butCastKnown = nullptr;
    QPushButton *butRemoveKnown = nullptr;
    QorDBgrid *grdClasses = nullptr;
    TDBNavigator *navClasses = nullptr;
    QPushButton *butUpdate = nullptr;
    QList<TDBEdit *> edMemoriz;
    QList<TDBEdit *> edAvail;
    QPushButton *butClearUsed = nullptr;
    QCheckBox *chkAutoUpdate = nullptr;
    QGroupBox *rgMode = nullptr;
    QTabWidget *pages = nullptr;
    QWidget *pageDetails = nullptr;
    QWidget *pageUse = nullptr;
    QWidget *pageSummary = nullptr;
    QorDBgrid *grdUses = nullptr;
    QPushButton *butCastUse = nullptr;
    QPushButton *butRemoveUse = nullptr;
    QTimer *timer = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int creatureId() const;
    bool hasCurrentClass() const;
    void markChanged() { m_spellsChanged = true; }
    void addSelectedToKnown(bool withUse);
    // Deletes the rows picked in the grid over the rows (or their current row).
    void deleteSelected(QorDBgrid *grid, TDataSet *rows);
    void rememberSpell(const QorTable *table);
    // The class list rows the Available list leaves out for these classes (see CreatureSpellFilters).
    QSet<QString> repeatedListings(const QStringList &classes) const;

    bool m_spellsChanged = false;
    int m_rememberedSpell = 0;
    QSet<QString> m_repeatedListings;
};

// The window while it exists.
extern QORDESK_CREATURES_SCREENS_EXPORT TformCreatPowers *formCreatPowers;
