#pragma once

#include "qordesk/creatures/screens/CreaturesScreensGlobal.h"

#include <QWidget>

class QComboBox;
class QPushButton;
class QorDBgrid;
class TDBNavigator;
class TDataSource;

// The "Items" page of the race and class editors: the items a race or class starts with, added through
// the item selection dialog, with their details, modifiers and the status combo ("Active").
class QORDESK_CREATURES_SCREENS_EXPORT RuleItemsPage : public QWidget
{
    Q_OBJECT
public:
    RuleItemsPage(TDataSource *items, QWidget *parent);

    // The status codes of the combo: code and description.
    static const QList<std::pair<QString, QString>> &StatusCodes();
    // Writes the chosen status code into isActive, with the row held editable.
    void ChooseStatus(int index);
    void butDetailsClick();
    void butModifiersClick();

    TDBNavigator *navItems = nullptr;
    QorDBgrid *gridItems = nullptr;
    QComboBox *cmbActive = nullptr;
    QPushButton *butDetails = nullptr;
    QPushButton *butModifiers = nullptr;

private:
    TDataSource *m_items = nullptr;
};
