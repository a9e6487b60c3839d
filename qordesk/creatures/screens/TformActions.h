#pragma once

#include "qordesk/creatures/screens/RuleTableEditor.h"

class QPushButton;

// "Actions": the core actions of the game; the toolbar's update button reloads them into the scripts.
class QORDESK_CREATURES_SCREENS_EXPORT TformActions : public RuleTableEditor
{
    Q_OBJECT
public:
    explicit TformActions(QWidget *parent = nullptr);
    ~TformActions() override;

    void tbUpdateClick();
};

extern QORDESK_CREATURES_SCREENS_EXPORT TformActions *formActions;
