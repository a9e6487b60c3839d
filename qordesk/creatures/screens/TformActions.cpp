/*
 * An editor for the game's actions, built on the shared RuleTableEditor with the actions data
 * source, a list page, a details page and two memo pages. The global formActions points at the
 * live instance and is cleared both by the forget callback and by the destructor. The extra Update
 * toolbar action asks the manager to reload the core actions.
 */
#include "qordesk/creatures/screens/TformActions.h"

#include "qordesk/creatures/screens/CreatureScreenControls.h"

#include "qordesk/core/services/QORmanager.h"
#include "qorparts/QORtoolbar.h"

// Null whenever no actions editor exists.
TformActions *formActions = nullptr;

TformActions::TformActions(QWidget *parent)
    : RuleTableEditor(QStringLiteral("formActions"), QStringLiteral("Actions"),
        CreatureScreenControls::shared(&TdmAccessDb::dsActions, dmDb ? dmDb->dsActions : nullptr), parent)
{
    formActions = this;
    // The callback given to the base editor clears the global pointer.
    setForget([] { formActions = nullptr; });
    // Caption strings with a colon carry a target after it, such as the report file or the help
    // page.
    addToolbarButtons({ "Close", "Dock", "Report:Actions.htm", "Help:tutorial/MntActions.html", "Filter" });
    QAction *update = tbEditor->addAction(QStringLiteral("Update"));
    update->setObjectName(QStringLiteral("tbUpdate"));
    update->setToolTip(QStringLiteral("Update In-Game options"));
    connect(update, &QAction::triggered, this, &TformActions::tbUpdateClick);
    // Each entry is a field, its column caption and its width in pixels.
    addListPage({ { "Name", "Name", 180 }, { "Type", "Type", 80 }, { "Parent", "Parent", 60 } });
    addFieldsPage(QStringLiteral("Details"),
        { { "Name", "Name" }, { "Type", "Type" }, { "AOO", "Attack of Opportunity", Control::Check },
            { "Parent", "Parent", Control::Number }, { "IsAction", "Is Action", Control::Check },
            { "CodeOverride", "Code Override", Control::Check },
            { "MajorAction", "Major Action", Control::Check }, { "Desc", "Description", Control::Memo } });
    addMemoPage(QStringLiteral("Expr"), "Expr", true);
    addMemoPage(QStringLiteral("Available"), "Available", true);
    ApplyDeveloperMode();
}

TformActions::~TformActions()
{
    // Cleared only while it still points here, so a newer editor's pointer is left alone.
    if (formActions == this)
        formActions = nullptr;
}

void TformActions::tbUpdateClick()
{
    if (manager)
        manager->LoadCoreActions();
}
