#pragma once

#include "qordesk/creatures/screens/CreaturesScreensGlobal.h"

#include <QWidget>

class QCloseEvent;
class QorDBgrid;
class QORtoolbar;
class QPushButton;

// "Creature Fields": the user-defined settings of the creature table's fields (being_fields), kept in
// step with the fields the table has by "Update".
class QORDESK_CREATURES_SCREENS_EXPORT TformCreatureFields : public QWidget
{
    Q_OBJECT
public:
    explicit TformCreatureFields(QWidget *parent = nullptr);

    void butUpdateClick();

    QORtoolbar *tbFields = nullptr;
    QorDBgrid *grdFields = nullptr;
    QPushButton *butUpdate = nullptr;
    QPushButton *butAdd = nullptr;
    QPushButton *butRemove = nullptr;
    QPushButton *butClose = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
};
