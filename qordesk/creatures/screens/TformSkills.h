#pragma once

#include "qordesk/creatures/screens/RuleTableEditor.h"

class QPushButton;

// "Skills": the skills of the rule set; "ExecuteSkill" tries the current skill's script.
class QORDESK_CREATURES_SCREENS_EXPORT TformSkills : public RuleTableEditor
{
    Q_OBJECT
public:
    explicit TformSkills(QWidget *parent = nullptr);
    ~TformSkills() override;

    // Runs the trimmed Expr of the current skill, its "OnStart" section and then its "OnExecute" one.
    void butExecuteSkillClick();

    QPushButton *butExecuteSkill = nullptr;
};

extern QORDESK_CREATURES_SCREENS_EXPORT TformSkills *formSkills;
