#pragma once

#include "qordesk/creatures/screens/CreaturesScreensGlobal.h"

#include <QString>
#include <QStringList>
#include <QWidget>

class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSplitter;
class QTabWidget;
class QorDBgrid;
class QORtoolbar;
class TDataSource;
class TDBCheckBox;
class TDBComboBox;
class TDBEdit;
class TDBMemo;
class TDBNavigator;

// What the modifier editor and the modifier viewer share: the toolbar, the owner's category and entry,
// the pane of direct modifiers over the pane of inherited ones with a splitter between them, and the
// detail pages of the selected modifier.
class QORDESK_CREATURES_SCREENS_EXPORT ModifierWindow : public QWidget
{
    Q_OBJECT
public:
    ~ModifierWindow() override;

    // A modifier category as its modifier_type row gives it.
    struct Category
    {
        QString name;
        int catId = 0;
        QString srcField;
        QString descField;
        QString desc;
        bool showDirect = true;
        bool showInherited = true;
        bool found = false;
    };
    // The category row of the data set's table: its name upper-cased and cut before ".DB".
    static Category FindCategory(const TDataSource *source);

    void chkStayOnTopClick();

    QORtoolbar *tbMods = nullptr;
    QAction *tbReports = nullptr;
    QCheckBox *chkStayOnTop = nullptr;
    QComboBox *cmbSort = nullptr;
    QCheckBox *chkShowDirect = nullptr;
    QCheckBox *chkShowInherited = nullptr;
    QLineEdit *edCategory = nullptr;
    QLineEdit *edEntry = nullptr;
    QSplitter *splitter = nullptr;
    QWidget *panDirect = nullptr;
    TDBNavigator *navDirect = nullptr;
    QorDBgrid *gridDirect = nullptr;
    QWidget *panInherited = nullptr;
    TDBNavigator *navInherited = nullptr;
    QPushButton *butUpdateInherited = nullptr;
    QCheckBox *chkAll = nullptr;
    QorDBgrid *gridInherited = nullptr;
    QTabWidget *pageDetails = nullptr;
    TDBEdit *edAttribute = nullptr;
    TDBEdit *edValue = nullptr;
    TDBEdit *edRank = nullptr;
    TDBCheckBox *chkStacks = nullptr;
    TDBEdit *edEffectType = nullptr;
    TDBEdit *edOwnerID = nullptr;
    TDBEdit *edReason = nullptr;
    TDBComboBox *cmbAdjType = nullptr;
    TDBEdit *edModType = nullptr;
    TDBEdit *edID = nullptr;
    TDBEdit *edCatID = nullptr;
    TDBMemo *memoActiveExpr = nullptr;
    TDBMemo *memoValueExpr = nullptr;

protected:
    explicit ModifierWindow(QWidget *parent);

    // Column input lengths that differ between the editor and the viewer.
    struct ColumnLengths
    {
        int value = 30;
        int inheritedReason = 25;
        int inheritedActiveExpr = 0;
        int inheritedModType = 15;
    };
    // Builds the components; called from the window's own constructor, so that the toolbar's screen
    // cache knows the window by its own class.
    void buildWindow(const QStringList &sortEntries, const ColumnLengths &lengths);
    // Shows the category and puts the panes as its row says, when the show flag asks for it.
    void showCategory(const Category &category, bool applyPanes);
    // The panes as the two boxes say: "Show Inherited" is ticked when "Show Direct" is cleared; with both
    // the splitter shows and the direct pane takes half the height. True when the direct pane shows.
    bool layOutPanes();
    // Binds the detail controls to the source; the ID box shows the field given.
    void bindDetails(TDataSource *source, const QString &idField);
    void showEvent(QShowEvent *event) override;

private:
    bool m_layingOut = false;
};
