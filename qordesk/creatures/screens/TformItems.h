#pragma once

#include "qordesk/creatures/screens/RuleTableEditor.h"

class AttributeGrid;
class QPushButton;

// "Items": the item catalogue by item type. Choosing a type keeps it as the configuration's item
// filter; "Copy" appends a copy of the current item.
class QORDESK_CREATURES_SCREENS_EXPORT TformItems : public RuleTableEditor
{
    Q_OBJECT
public:
    explicit TformItems(QWidget *parent = nullptr);
    ~TformItems() override;

    // Stores the current item type's name in the configuration record's ItemFilter.
    void itemTypeChanged();
    // Appends a copy of the current catalogue item (it takes a new ID); nothing in an empty catalogue.
    void butCopyClick();

    QorDBgrid *gridTypes = nullptr;
    QorDBgrid *gridCatalogue = nullptr;
    QPushButton *butModifiers = nullptr;
    QPushButton *butCopy = nullptr;
    AttributeGrid *gridItems = nullptr;

private:
    TDataSource *m_typeWatch = nullptr;
};

extern QORDESK_CREATURES_SCREENS_EXPORT TformItems *formItems;
