/*
 * Builds the rule editor for the conditions table on the shared conditions source, and publishes
 * it through formConditions until it is forgotten or destroyed. The editor has a name list, a
 * details page, a page for the Expr2 memo, and a Modifiers button that edits the modifiers in the
 * Expression field.
 */
#include "qordesk/creatures/screens/TformConditions.h"

#include "qordesk/creatures/screens/CreatureScreenControls.h"

#include <QPushButton>

TformConditions *formConditions = nullptr;

TformConditions::TformConditions(QWidget *parent)
    : RuleTableEditor(QStringLiteral("formConditions"), QStringLiteral("Conditions"),
        CreatureScreenControls::shared(&TdmAccessDb::dsConditions, dmDb ? dmDb->dsConditions : nullptr),
        parent)
{
    formConditions = this;
    // The forget hook clears the global unconditionally, while the destructor clears it only if it
    // still points here, so a newer window is never unpublished.
    setForget([] { formConditions = nullptr; });
    addToolbarButtons({ "Close", "Dock", "Report:Conditions.htm", "Help:tutorial/Rules.html", "Filter",
        "Modifiers:Conditions" });
    addListPage({ { "Name", "Name", 200 } });
    addFieldsPage(QStringLiteral("Details"),
        { { "ID", "ID", Control::ReadOnly }, { "Name", "Name" }, { "Desc", "Description", Control::Memo },
            { "Expression", "Expression", Control::Memo } });
    addMemoPage(QStringLiteral("Vars"), "Expr2", true);
    butModifiers = addButton(QStringLiteral("Modifiers"), "butModifiers");
    connect(butModifiers, &QPushButton::clicked, this,
        [this] { EditModifiers(QStringLiteral("Conditions"), QStringLiteral("Expression")); });
    ApplyDeveloperMode();
}

TformConditions::~TformConditions()
{
    if (formConditions == this)
        formConditions = nullptr;
}
