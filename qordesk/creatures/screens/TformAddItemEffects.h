#pragma once

#include "platform/db/TDataSet.h"
#include "qordesk/creatures/screens/CreaturesScreensGlobal.h"

#include "qordesk/creatures/ItemEnchantment.h"

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QorTable;
class QORtoolbar;
class TDataSource;
class TtsDBGrid;
class VarsMemo;

// "Set Item Effects": an enhancement bonus, masterwork, cursed and intelligent flags and special effects
// of the item's effects group make the item a magic one, with its name and costs.
class QORDESK_CREATURES_SCREENS_EXPORT TformAddItemEffects : public QDialog
{
    Q_OBJECT
public:
    explicit TformAddItemEffects(QWidget *parent = nullptr);
    ~TformAddItemEffects() override;

    // Fills the dialog from the item data set's current record.
    void Load(TDataSet *items);
    void Recalculate();
    // Writes the result into the item and hands it to the rule scripts; closes the dialog.
    void tbSetClick();
    void butAddClick();
    void butRemoveClick();

    // The choice as the dialog's controls hold it.
    ItemEnchantment::Choice Choice() const;

    QORtoolbar *tbEffects = nullptr;
    QorTable *tabEffects = nullptr;
    TtsDBGrid *tsDBGrid1 = nullptr;
    QListWidget *lstEffects = nullptr;
    QPushButton *butAdd = nullptr;
    QPushButton *butRemove = nullptr;
    QLineEdit *edNewName = nullptr;
    QSpinBox *edEnchantment = nullptr;
    QCheckBox *chkMasterwork = nullptr;
    QCheckBox *chkIntelligent = nullptr;
    QCheckBox *chkCursed = nullptr;
    QLineEdit *edCasterLevel = nullptr;
    QLineEdit *edMarketBonus = nullptr;
    QLineEdit *edCostGP = nullptr;
    QLineEdit *edCostXP = nullptr;
    QPlainTextEdit *memoReq = nullptr;
    QPlainTextEdit *memoDesc = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The rows of the filtered effects table that the list names, in table order.
    QList<ItemEnchantment::Effect> chosenEffects() const;
    // The price of the plain item, which the enchantment's costs are added to.
    static qint64 basePrice(const TDataSet &items, const VarsMemo &vars, qint64 ownBonusPrice);
    // The name the enchantment's bonus and effects are put around.
    static QString baseName(const TDataSet &items, const VarsMemo &vars);
    // A field of the plain catalogue item a magic one is made from; invalid when there is none.
    static QVariant plainItemField(const VarsMemo &vars, const QString &field);

    TDataSource *ds = nullptr;
    TDataSource *dsEffects = nullptr;
    QPointer<TDataSet> m_items;
    qint64 m_basePrice = 0;
    // What the bonus of an item that is no weapon, armour or shield costs per bonus squared; 0 when unknown.
    qint64 m_ownBonusPrice = 0;
    QString m_baseName;
};

// Gates the recalculation while the dialog's own controls are being set.
QORDESK_CREATURES_SCREENS_EXPORT extern bool EffectsCalcEnabled;
QORDESK_CREATURES_SCREENS_EXPORT extern TformAddItemEffects *formAddItemEffects;

// Runs the dialog on the current record of the item data set.
QORDESK_CREATURES_SCREENS_EXPORT void ShowItemEffects(TDataSet *items);
