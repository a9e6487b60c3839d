/*
 * Rules-table editor for skills. The base RuleTableEditor receives the shared skills source, and
 * the constructor then adds toolbar buttons, a list page, a details page, memo pages, a hidden
 * grid of class allowances and an ExecuteSkill button, with developer mode applied last. The
 * global formSkills points at the live screen. The forget callback clears it, and so does the
 * destructor, but only while it still points at this screen. butExecuteSkillClick runs two script
 * sections of the current skill's Expr through the manager.
 */
#include "qordesk/creatures/screens/TformSkills.h"

#include "qordesk/creatures/screens/CreatureScreenControls.h"

#include "platform/db/TField.h"
#include "qordesk/core/services/QORmanager.h"

#include <QPushButton>

TformSkills *formSkills = nullptr;

TformSkills::TformSkills(QWidget *parent)
    : RuleTableEditor(QStringLiteral("formSkills"), QStringLiteral("Skills"),
        CreatureScreenControls::shared(&TdmAccessDb::dsSkills, dmDb ? dmDb->dsSkills : nullptr), parent)
{
    formSkills = this;
    // The forget callback and the destructor both reset the global, so code that tests formSkills
    // never reaches a screen that is gone.
    setForget([] { formSkills = nullptr; });
    addToolbarButtons({ "Close", "Dock", "Report:Skills.htm", "Help:tutorial/Rules.html", "Filter" });
    addListPage({ { "Name", "Name", 180 }, { "att", "Att", 40 }, { "Source", "Source", 90 } });
    addFieldsPage(QStringLiteral("Details"),
        { { "ID", "ID", Control::ReadOnly, true }, { "Name", "Name" }, { "att", "Ability" },
            { "counter_id", "Counter", Control::Number }, { "Source", "Source" },
            { "Untrained", "Untrained", Control::Check }, { "ArmourCheck", "Armour Check", Control::Check },
            { "ClassOnly", "Class Only", Control::Check }, { "Multiples", "Multiples", Control::Check },
            { "desc", "Description", Control::Memo } });
    addMemoPage(QStringLiteral("Sub Skills"), "SubSkills");
    // The class allowances grid has its own shared source, bound to dsSkillClassAllow, but the
    // page is hidden as soon as it is added.
    hidePage(addGridPage(QStringLiteral("Class Allowances"), "ClassAllow",
        CreatureScreenControls::shared(
            &TdmAccessDb::dsSkillClassAllow, dmDb ? dmDb->dsSkillClassAllow : nullptr),
        { { "Class_ID", "Class", 120 }, { "skill_allow", "Allowed", 80 } }));
    addMemoPage(QStringLiteral("Vars"), "Vars", true);
    addMemoPage(QStringLiteral("Expr"), "Expr", true);
    butExecuteSkill = addButton(QStringLiteral("ExecuteSkill"), "butExecuteSkill");
    connect(butExecuteSkill, &QPushButton::clicked, this, &TformSkills::butExecuteSkillClick);
    ApplyDeveloperMode();
}

TformSkills::~TformSkills()
{
    if (formSkills == this)
        formSkills = nullptr;
}

void TformSkills::butExecuteSkillClick()
{
    TDataSet *skills = MainSource() ? MainSource()->DataSet() : nullptr;
    // Nothing runs when there is no manager or when the skills table is closed or empty.
    if (!manager || !skills || !skills->Active() || skills->IsEmpty())
        return;
    // The script text comes from the current row's Expr field, with leading and trailing
    // whitespace removed.
    const QString text = skills->FieldByName(QStringLiteral("Expr"))->AsString().trimmed();
    // A section the text does not hold runs nothing.
    manager->RunScriptSection(QStringLiteral("OnStart"), text);
    manager->RunScriptSection(QStringLiteral("OnExecute"), text);
}
