#pragma once

#include "qordesk/creatures/screens/RuleTableEditor.h"

#include "qordesk/core/records/ItemVariables.h"

class AttributeGrid;
class QPushButton;
class TDataSource;

// "Spells": the spells of the rule set; "Update Classes" rebuilds the class spell lists.
class QORDESK_CREATURES_SCREENS_EXPORT TformSpells : public RuleTableEditor
{
    Q_OBJECT
public:
    explicit TformSpells(QWidget *parent = nullptr);
    ~TformSpells() override;

    void butUpdateClassesClick();

    QPushButton *butUpdateClasses = nullptr;
    AttributeGrid *gridVars = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    ItemVariables m_variables;
    TDataSource *m_spellWatch = nullptr;
};

extern QORDESK_CREATURES_SCREENS_EXPORT TformSpells *formSpells;
