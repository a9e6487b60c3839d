/*
 * Builds the Race Types editor over the shared race type source. It has a list page, a details
 * page where AttType is a number field, and a memo page for the racial type abilities kept in the
 * desc field. The form registers itself in formRaceTemplate, which the forget callback clears, and
 * the destructor clears it too if it still points here.
 */
#include "qordesk/creatures/screens/TformRaceTemplate.h"

#include "qordesk/creatures/screens/CreatureScreenControls.h"

TformRaceTemplate *formRaceTemplate = nullptr;

TformRaceTemplate::TformRaceTemplate(QWidget *parent)
    : RuleTableEditor(QStringLiteral("formRaceTemplate"), QStringLiteral("Race Types"),
        CreatureScreenControls::shared(&TdmAccessDb::dsRaceType, dmDb ? dmDb->dsRaceType : nullptr), parent)
{
    formRaceTemplate = this;
    setForget([] { formRaceTemplate = nullptr; });
    addToolbarButtons({ "Close", "Dock", "Help:tutorial/Rules.html", "Filter" });
    addListPage({ { "Name", "Name", 160 }, { "HD", "HD", 60 }, { "SkillPts", "Skill Pts", 80 } });
    addFieldsPage(QStringLiteral("Details"),
        { { "Name", "Name" }, { "HD", "HD" }, { "SkillPts", "Skill Points" }, { "Feats", "Feats" },
            { "EHD", "EHD" }, { "SkillBase", "Skill Base" }, { "SkillBonus", "Skill Bonus" },
            { "AttType", "Attack Type", Control::Number }, { "AttBon", "Attack Bonus" } });
    addMemoPage(QStringLiteral("Racial Type Abilities"), "desc");
    ApplyDeveloperMode();
}

TformRaceTemplate::~TformRaceTemplate()
{
    // Another form may have taken over the global pointer since this one was made, so it is
    // cleared only while it still points at this form.
    if (formRaceTemplate == this)
        formRaceTemplate = nullptr;
}
