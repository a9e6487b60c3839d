#pragma once

#include "qordesk/creatures/screens/CreaturesScreensGlobal.h"

#include "qordesk/core/records/ItemVariables.h"
#include "qordesk/core/services/CreatureServices.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class AttributeGrid;
class QAction;
class QComboBox;
class QMenu;
class QPushButton;
class QTabWidget;
class QORtoolbar;
class TDataSource;
class TDBNavigator;
class TformItemTransfer;

// "Selected Item": one item of any item table (a creature's, a race's or class's, a map location's, or
// the catalogue) with its typed variables; selected item instances are given to a creature or a
// location from its item menu.
class QORDESK_CREATURES_SCREENS_EXPORT TformItem : public QWidget, public CreatureServices::ItemEditorScreen
{
    Q_OBJECT
public:
    explicit TformItem(QWidget *parent = nullptr);
    ~TformItem() override;

    // Binds the editor to an item record's source (none unbinds).
    void SetItemSource(TDataSource *source) override;
    TDataSource *ItemSource() const { return m_itemSource; }
    // Shows the editor modally, floating.
    void ShowModalItem(bool hideNavigator, bool releaseOnClose);
    // The right-button handler other screens give their item grids: the editor takes the grid's item
    // and the transfer window its selected rows; then the item menu pops up there.
    static void ShowGridPopup(QWidget *control, Qt::MouseButton button, int x, int y);
    // The first half of that: the editor bound to the grid's item and the transfer window holding the
    // selected rows; none when there is no editor or too many rows are selected.
    static TformItem *TakeGridItems(QWidget *control);

    ItemVariables &Variables() { return m_variables; }
    TformItemTransfer *Transfer() const;

    void edIDChange();
    void BitBtn1Click();
    void tbCloseClick();
    void tbModifiersClick();
    void butItemEffectsClick();
    void navClick();
    void menuSetSize();
    void Creature1Click();
    void Location1Click();
    void cmbActiveChange(int index);

    QORtoolbar *tbItem = nullptr;
    TDBNavigator *nav = nullptr;
    QComboBox *cmbActive = nullptr;
    QPushButton *butFunc = nullptr;
    QTabWidget *pages = nullptr;
    AttributeGrid *gridVars = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *butItemEffects = nullptr;
    QMenu *itemMenu = nullptr;
    QMenu *funcMenu = nullptr;
    QAction *actMagicEffects = nullptr;
    QAction *actSetSize = nullptr;
    QAction *actCreature = nullptr;
    QAction *actLocation = nullptr;
    bool ReleaseOnClose = true;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void firstUse(TDataSet *varsDataSet);
    // Stores the grid and the record as edited; false, the reason shown, when it could not.
    bool saveItem();
    void runVarsDialog(const std::function<void()> &dialog);
    void showActive();
    QString shownKey() const;

    ItemVariables m_variables;
    TDataSource *ds = nullptr;
    QPointer<TDataSource> m_itemSource;
    bool m_constructed = false;
    bool m_variablesSetUp = false;
    QString m_shownKey; // the ID and quantity the variables were last loaded for
};

// The item editor while it exists.
QORDESK_CREATURES_SCREENS_EXPORT extern TformItem *formItem;
