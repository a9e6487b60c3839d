#pragma once

#include "qordesk/creatures/screens/RuleTableEditor.h"

class QPushButton;

// "Conditions": the conditions that can be set on creatures.
class QORDESK_CREATURES_SCREENS_EXPORT TformConditions : public RuleTableEditor
{
    Q_OBJECT
public:
    explicit TformConditions(QWidget *parent = nullptr);
    ~TformConditions() override;

    QPushButton *butModifiers = nullptr;
};

extern QORDESK_CREATURES_SCREENS_EXPORT TformConditions *formConditions;
