#pragma once

#include "qordesk/creatures/screens/RuleTableEditor.h"

class QPushButton;

// "Feats": the feats of the rule set with their requirement scripts and modifiers.
class QORDESK_CREATURES_SCREENS_EXPORT TformFeats : public RuleTableEditor
{
    Q_OBJECT
public:
    explicit TformFeats(QWidget *parent = nullptr);
    ~TformFeats() override;

    QPushButton *butModifiers = nullptr;
};

extern QORDESK_CREATURES_SCREENS_EXPORT TformFeats *formFeats;
