#pragma once

#include "qordesk/creatures/screens/CreaturesScreensGlobal.h"

#include "qordesk/creatures/CreatureOptionLines.h"

#include <QList>
#include <QWidget>

class QCheckBox;
class QORtoolbar;
class QPushButton;
class TDataSource;
class TDBLookupComboBox;
class TField;
class TtsComboGrid;
class TtsGrid;

// "Option Selection": the rule scripts' options of the current creature as yes/no and number choices;
// "Update" writes the changed ones back through a short script. The list is loaded again whenever
// another creature becomes current or the creature's Vars change, which drops choices not yet written.
class QORDESK_CREATURES_SCREENS_EXPORT TformCreatureOptions : public QWidget
{
    Q_OBJECT
public:
    enum Column { colVariable = 1, colOption, colChoice, colVarType, colInitValue };

    explicit TformCreatureOptions(QWidget *parent = nullptr);

    // Loads the option list of the current creature.
    void butCancelClick();
    // Writes the changed choices.
    void butUpdateClick();
    void gridComboInit(TtsComboGrid &combo, int col, int row);

    QORtoolbar *tbTab = nullptr;
    QCheckBox *chkOnTop = nullptr;
    TDBLookupComboBox *cmbName = nullptr;
    QPushButton *butUpdate = nullptr;
    QPushButton *butCancel = nullptr;
    QPushButton *butAdd = nullptr;
    QPushButton *butDelete = nullptr;
    TtsGrid *grid = nullptr;
    // Follows the creature table.
    TDataSource *dsBeing = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void dsBeingDataChange(TField *field);
    QList<CreatureOption> shownOptions() const;
    void showOptions(const QList<CreatureOption> &options);

    int m_loadedId = -1;
    // While "Update" stores the choices.
    bool m_writing = false;
    // The largest number each row's choice offers, as the rules gave it when the list was loaded.
    QList<int> m_most;
};
