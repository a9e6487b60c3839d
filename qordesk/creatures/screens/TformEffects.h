#pragma once

#include "qordesk/creatures/screens/RuleTableEditor.h"

class QPushButton;

// "Effects": the item effects offered by the enchantments dialog, by effects group.
class QORDESK_CREATURES_SCREENS_EXPORT TformEffects : public RuleTableEditor
{
    Q_OBJECT
public:
    explicit TformEffects(QWidget *parent = nullptr);
};
