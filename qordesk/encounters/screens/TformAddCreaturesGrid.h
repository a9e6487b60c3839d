#pragma once

#include "qordesk/encounters/CreatureRows.h"
#include "qordesk/encounters/screens/EncountersScreensGlobal.h"

#include <QWidget>

class QButtonGroup;
class QLabel;
class TDBEdit;
class TDBLookupComboBox;
class QORtoolbar;
class QPushButton;
class QRadioButton;
class QorTemplGrid;
class TtsGrid;

// "Add Creatures": rows of race, quantity, sub-race, classes and name, made into creatures at once with
// the encounter status and side the game master chose.
class QORDESK_ENCOUNTERS_SCREENS_EXPORT TformAddCreaturesGrid : public QWidget
{
    Q_OBJECT
public:
    // The grid's columns.
    enum Column { colQty = 1, colRace, colSubRace, colClasses, colName, colRaceId };

    explicit TformAddCreaturesGrid(QWidget *parent = nullptr);
    ~TformAddCreaturesGrid() override;

    // Chooses a race through the filter dialog and appends a row for it.
    void butAddClick();
    void butRemoveClick();
    void butClearClick();
    // Rolls the "Race" generator tables into rows.
    void butGenerateClick();
    // Makes the creatures; closes the window when they were made.
    void butDoItClick();
    // The race (column 2) or sub-race (column 3) button of a row.
    void gridButtonDown(int col, int row);

    // Appends a row for the race with that ID; false when it is not in the race table.
    bool AppendRace(int raceId, int quantity, const QString &name);
    QList<CreatureRow> Rows() const;
    // The status (0 to 3) and side (10, 11 or 0) chosen.
    int ChosenStatus() const;
    int ChosenParty() const;

    QORtoolbar *toolbar = nullptr;
    QorTemplGrid *grid = nullptr;
    TtsGrid *combo = nullptr;
    QButtonGroup *radEncStatus = nullptr, *radEncGroup = nullptr;
    TDBEdit *edAdventure = nullptr;
    TDBLookupComboBox *cmbDefaultGroup = nullptr, *cmbDefaultMap = nullptr;
    QPushButton *butAdd = nullptr, *butRemove = nullptr, *butClear = nullptr, *butGenerate = nullptr,
                *butDoIt = nullptr, *butAddAdventure = nullptr, *butAddGroup = nullptr, *butAddMap = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    bool chooseRace();
    void fillRaceCells(int row);
};

extern QORDESK_ENCOUNTERS_SCREENS_EXPORT TformAddCreaturesGrid *formAddCreaturesGrid;
