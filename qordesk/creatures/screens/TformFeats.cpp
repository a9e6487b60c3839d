/*
 * Sets up the Feats rule editor over the shared feats table: a list page, a details page, three
 * script memo pages, toolbar buttons and a Modifiers button that opens the modifier editor for the
 * Feats expression. The global formFeats points at the open editor; either the forget hook or the
 * destructor clears it, whichever runs first.
 */
#include "qordesk/creatures/screens/TformFeats.h"

#include "qordesk/creatures/screens/CreatureScreenControls.h"

#include <QPushButton>

TformFeats *formFeats = nullptr;

TformFeats::TformFeats(QWidget *parent)
    : RuleTableEditor(QStringLiteral("formFeats"), QStringLiteral("Feats"),
        CreatureScreenControls::shared(&TdmAccessDb::dsFeats, dmDb ? dmDb->dsFeats : nullptr), parent)
{
    formFeats = this;
    setForget([] { formFeats = nullptr; });
    addToolbarButtons(
        { "Close", "Dock", "Report:Feats.htm", "Help:tutorial/Rules.html", "Filter", "Modifiers:Feats" });
    addListPage({ { "name", "Name", 200 }, { "TypeFeat", "Type", 90 }, { "Source", "Source", 90 } });
    addFieldsPage(QStringLiteral("Details"),
        { { "ID", "ID", Control::ReadOnly }, { "name", "Name" }, { "TypeFeat", "Type" },
            { "Source", "Source" }, { "Multiples", "Multiples", Control::Check },
            { "HasSubTypes", "Has Sub Types", Control::Check }, { "PreReq", "Prerequisites", Control::Memo },
            { "Benefit", "Benefit", Control::Memo }, { "Normal", "Normal", Control::Memo },
            { "Special", "Special", Control::Memo } });
    addMemoPage(QStringLiteral("Expression"), "Expression", true);
    addMemoPage(QStringLiteral("Modifiers"), "Modifiers", true);
    addMemoPage(QStringLiteral("Expr PreReq"), "ExprPreReq", true);
    butModifiers = addButton(QStringLiteral("Modifiers"), "butModifiers");
    connect(butModifiers, &QPushButton::clicked, this,
        [this] { EditModifiers(QStringLiteral("Feats"), QStringLiteral("Expression")); });
    ApplyDeveloperMode();
}

TformFeats::~TformFeats()
{
    // Clears the pointer only while it still names this editor, so a newer Feats editor keeps its
    // registration.
    if (formFeats == this)
        formFeats = nullptr;
}
