#pragma once

#include "qordesk/creatures/screens/RuleTableEditor.h"

class QPushButton;

// "Race Types": the base race types (HD, skill points, feats and attack progression of a type).
class QORDESK_CREATURES_SCREENS_EXPORT TformRaceTemplate : public RuleTableEditor
{
    Q_OBJECT
public:
    explicit TformRaceTemplate(QWidget *parent = nullptr);
    ~TformRaceTemplate() override;
};

extern QORDESK_CREATURES_SCREENS_EXPORT TformRaceTemplate *formRaceTemplate;
