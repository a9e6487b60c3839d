#pragma once

#include "qordesk/core/services/CreatureServices.h"
#include "qordesk/creatures/screens/CreaturesScreensGlobal.h"

#include "platform/ui/TtsCustomGrid.h"

#include <QHash>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QORtoolbar;
class QPushButton;
class QToolBar;
class QToolButton;
class QorDBgrid;
class TDataSource;
class TField;

// The game master's running list of the creatures of the current view, with their encounter and party
// status, hit points, armour class, initiative and conditions. It lives for the whole run (closing only
// hides it); moving its current row makes that creature current, and its selection is what damage,
// healing, deletion and the initiative toggles act on.
class QORDESK_CREATURES_SCREENS_EXPORT TformCreatureList : public QWidget,
                                                           public CreatureServices::CreatureListScreen
{
    Q_OBJECT
public:
    // The grid's columns, by number.
    enum Column {
        colEncStatus = 1,
        colPlayerEnc,
        colName,
        colHp,
        colAC,
        colActive,
        colInitTodo,
        colInitResult,
        colInitRoll,
        colInitRollShown,
        colInitMod,
        colFlatFt,
        colConditions,
        columnCount = colConditions
    };

    explicit TformCreatureList(QWidget *parent = nullptr);
    ~TformCreatureList() override;

    void ShowList();
    // Paints the rows again; their colours follow a setting.
    void RepaintRows() override;
    // The "On Top" box starts from the profile's main option "Creature List - Stay On Top" when it holds one.
    void FollowMainOptions() override;
    // Only remembered: the panel that is to host the docked list.
    Q_INVOKABLE void SetHostPanel(QWidget *panel) { m_hostPanel = panel; }
    QWidget *HostPanel() const { return m_hostPanel; }
    void SetDocked(bool docked);
    bool Docked() const;
    // Kept for its callers; the columns are the options window's.
    void menuDisplayClick(QAction *item) { Q_UNUSED(item); }
    // Takes the view and order from the options window and asks for the list again.
    void RefreshFromOptions();
    // The "List By:" and "Order:" texts.
    void SetViewCaptions(const QString &view, const QString &order);

    void butActionInitEditsClick();
    void butDisplayOptionsClick();
    void SelectAction1Click();
    void menuTargetClick();
    void ClearEveryonesActions1Click();
    void EnterDamage1Click();
    void HealSelectedCreatures1Click();
    void DeleteSelectedCreatures1Click();
    // Opens the data inspector on the list's rows.
    void DataInspector1Click();
    void chkStayOnTopClick();
    void dsConfigDataChange();
    void grdActionClickCell(int col, int row);
    void grdActionDblClickCell(int col, int row);
    void grdActionCellLoaded(int col, int row, QVariant &value);
    void grdActionSpinButtonClick(int col, int row, TtsSpinButton button);

    QWidget *panTop = nullptr;
    QLabel *lblListBy = nullptr;
    QLabel *lblOrder = nullptr;
    QPushButton *butActionInitEdits = nullptr;
    QPushButton *butDisplayOptions = nullptr;
    QORtoolbar *tbTab = nullptr;
    // The main window's action that adds a creature made on the web generator; none without it.
    QAction *actCreatureAddVanto = nullptr;
    QCheckBox *chkStayOnTop = nullptr;
    QToolBar *tbInGame = nullptr;
    QToolButton *butMiscFunctions = nullptr;
    QorDBgrid *grdAction = nullptr;
    QMenu *grdPopup = nullptr;
    QMenu *menuRoundAction = nullptr;
    // The encounter and party pictures by field value ("1", "2", "3", "10", "11").
    QHash<QString, QPixmap> imgEnc;
    // Follows the configuration record: the in-game toolbar shows with OptIngame.
    TDataSource *dsConfig = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // Runs a command of the main window; says so once when nobody answers it yet.
    bool runCommand(const QString &command, const QString &caption = QString());
    void toggleCreatureFlag(const QString &statement);
    // A field of a row of the list (from 1); empty outside it.
    QVariant rowValue(int row, const char *fieldName) const;
    QMenu *buildRowMenu();

    QPointer<QWidget> m_hostPanel;
};

// The creature list of the run; none before it was made.
extern QORDESK_CREATURES_SCREENS_EXPORT TformCreatureList *formCreatureList;
