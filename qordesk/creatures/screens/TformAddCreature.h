#pragma once

#include "qordesk/creatures/screens/CreaturesScreensGlobal.h"

#include <QList>
#include <QWidget>

class QAction;
class QComboBox;
class QEventLoop;
class QLabel;
class QORtoolbar;
class QPushButton;
class QTabWidget;
class QorDBgrid;
class TDBCheckBox;
class TDataSource;

// "Add Creature": eight pages that fill one new creature record and its detail rows, then place the
// creature on the battle map and recalculate it.
class QORDESK_CREATURES_SCREENS_EXPORT TformAddCreature : public QWidget
{
    Q_OBJECT
public:
    explicit TformAddCreature(QWidget *parent = nullptr);
    ~TformAddCreature() override;

    // Runs the wizard on a new creature record; 1 when the creature was added.
    static int Execute();
    // The steps of a run around the modal part, for tests: Begin makes the form and the new record,
    // Finish keeps (result 1) or removes it and frees the form.
    static TformAddCreature *Begin();
    static int Finish(int result);

    void but_1_NextClick();
    void FilterPlayerRaces(bool on);
    void cmbBeingGroupClick();
    void butRollClick();
    // Puts the race table on the new creature's race, whose scores and adjustments the abilities page shows.
    void ShowCreaturesRace();
    // An up (+1) or down (-1) button of an ability's dice roll; the ability comes from the control name.
    void updnClick(const QString &controlName, int step);
    void butFullModifiersClick();
    void butLevelUpClick();
    // "Define/View Attacks": the creature attacks screen, usable while the wizard runs.
    void butDetailsClick();
    void butAttacksClick();
    // The toolbar's "Creature" report, of the creature being added.
    void butReportClick();
    // Ends the wizard with the result (1 keeps the creature).
    void Close(int result);
    int ModalResult() const { return m_result; }
    int CreatureId() const { return m_creatureId; }

    QORtoolbar *tbAdd = nullptr;
    QAction *butReport = nullptr;
    QTabWidget *pageMain = nullptr;
    QWidget *panTop = nullptr;
    QWidget *dbName = nullptr;
    QList<QPushButton *> nextButtons;
    TDBCheckBox *chkPureCharacter = nullptr;
    QComboBox *cmbMethod = nullptr;
    QPushButton *butRoll = nullptr;
    QPushButton *butFullModifiers = nullptr;
    // The race's adjustment of each ability, as the rules read it (a monster race's from its scores).
    QList<QLabel *> raceAdjustments;
    QPushButton *butLevelUp = nullptr;
    QPushButton *butDone = nullptr;
    QPushButton *butFinish = nullptr;
    QPushButton *butClose = nullptr;
    QComboBox *cmbBeingGroup = nullptr;
    // Red on the name page until the creature has a name and a race.
    QLabel *lblNameRaceHint = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *page(const QString &caption, const QString &instruction);
    void makeRacesPage();
    void makeNamePage();
    void makeAbilitiesPage();
    void makeStatusPage();
    void makeClassesPage();
    void makeItemsPage();
    void makeAttacksPage();
    void makeListsPage();
    void addNext(QWidget *pageWidget);
    void showNameRaceHint();

    int m_creatureId = 0;
    int m_result = 0;
    int m_keptRace = 0;
    bool m_keptStatblockUpdate = false;
    bool m_keptAutoUpdate = true;
    TDataSource *m_keptMaster = nullptr;
    TDataSource *m_creatureWatch = nullptr;
    // The creature current before the wizard, current again when the wizard is left.
    int m_keptCreature = 0;
    QEventLoop *m_loop = nullptr;
};

// The wizard form while it runs.
extern QORDESK_CREATURES_SCREENS_EXPORT TformAddCreature *formAddCreature;
