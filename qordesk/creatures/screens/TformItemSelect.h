#pragma once

#include "platform/db/TDataSet.h"
#include "qordesk/creatures/screens/CreaturesScreensGlobal.h"

#include <QPointer>
#include <QWidget>

class AttributeGrid;
class QCheckBox;
class QComboBox;
class QPushButton;
class QORtoolbar;
class TtsDBGrid;

// "Item Selection": catalogue items become item instances of whatever item list the caller names (a
// creature's, a race's or class's, a map location's).
class QORDESK_CREATURES_SCREENS_EXPORT TformItemSelect : public QWidget
{
    Q_OBJECT
public:
    explicit TformItemSelect(QWidget *parent = nullptr);
    ~TformItemSelect() override;

    // Shows the window modally for the target item table; the modal result.
    static int Execute(TDataSet *target);

    TDataSet *Target() const { return m_target; }

    // "Add  Item(s)": the selected catalogue items (the current one when none is selected).
    void butAddClick();
    // A double click on the types or the items: the list selection into the target.
    void listSelectItems();
    void chkSelectAnyClick();

    QORtoolbar *tbSelect = nullptr;
    TtsDBGrid *gridTypes = nullptr;
    TtsDBGrid *gridItems = nullptr;
    AttributeGrid *gridDetails = nullptr;
    QCheckBox *chkAddMagic = nullptr;
    QCheckBox *chkBuy = nullptr;
    QCheckBox *chkShowDetails = nullptr;
    QCheckBox *chkSelectAny = nullptr;
    QComboBox *cmbBuyMode = nullptr;
    QPushButton *butAdd = nullptr;
    QPushButton *butModifiers = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // Adds the current catalogue item; false when it could not be added.
    bool addOne(bool &editorOpened);

    QPointer<TDataSet> m_target;
    QPointer<QObject> m_savedMaster;
};
