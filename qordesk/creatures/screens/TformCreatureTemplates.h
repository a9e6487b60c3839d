#pragma once

#include "qordesk/creatures/screens/CreaturesScreensGlobal.h"

#include <QDialog>

class QListWidget;
class QorDBgrid;
class QorTable;
class QPushButton;
class TDataSource;

// "Set Creature Template(s)": the racial templates of the current creature, chosen from the races in
// use that are templates.
class QORDESK_CREATURES_SCREENS_EXPORT TformCreatureTemplates : public QDialog
{
    Q_OBJECT
public:
    explicit TformCreatureTemplates(QWidget *parent = nullptr);

    // Runs the dialog; true when it ended with "Ok".
    static bool Execute();

    void butAddClick();
    void butRemoveClick();
    // Writes the list into the creature when it changed, then ends with "Ok".
    void butOkClick();

    QorTable *tabTemplates = nullptr;
    TDataSource *dsTemplates = nullptr;
    QorDBgrid *grdTemplates = nullptr;
    QListWidget *lstTemplates = nullptr;
    QPushButton *butAdd = nullptr;
    QPushButton *butRemove = nullptr;
    QPushButton *butOk = nullptr;
    QPushButton *butCancel = nullptr;
};
