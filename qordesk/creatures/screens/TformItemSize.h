#pragma once

#include "qordesk/creatures/screens/CreaturesScreensGlobal.h"

#include "qordesk/core/records/VarsMemo.h"

#include <QDialog>

class ItemVariables;
class QComboBox;
class QLineEdit;
class QPushButton;
class QWidget;
class TDataSource;
class TDBEdit;

// "Weapon Size": a weapon's size letter and damage, kept in its Vars memo, and its name.
class QORDESK_CREATURES_SCREENS_EXPORT TformItemSize : public QDialog
{
    Q_OBJECT
public:
    explicit TformItemSize(QWidget *parent = nullptr);

    // Binds the window to the item's data set.
    void SetSource(TDataSource *source, ItemVariables *variables);
    // Shows the window modally; closed without "Save", it leaves the item's fields as they were.
    int Execute();

    // Reads the bound item: a weapon fills and enables the panel, anything else empties and disables it.
    void dsDataChange();
    // Writes the new damage, size and name into the item; result 1.
    void butSaveClick();
    // A size chosen: the damage the rule library gives the weapon at that size becomes the new damage.
    void cmbSizeChange();

    QLineEdit *edCurSize = nullptr;
    QLineEdit *edCurDamage = nullptr;
    QWidget *panNew = nullptr;
    QLineEdit *edNewDamage = nullptr;
    QComboBox *cmbSize = nullptr;
    QLineEdit *edNewName = nullptr;
    TDBEdit *edName = nullptr;
    QPushButton *butSave = nullptr;
    QPushButton *butClose = nullptr;

private:
    TDataSource *ds = nullptr;
    VarsMemo m_memo;
    bool m_saving = false;
    bool m_saved = false;
};
