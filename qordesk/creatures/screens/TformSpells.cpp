/*
 * Rules-table editor for spells that adds a variables grid over the current spell and keeps the
 * grid in step with the spell record. m_variables is bound to the main source. m_spellWatch is a
 * second data source on the same dataset, and it reloads the variables whenever the record changes
 * as a whole, except while the spell is in edit with unsaved grid changes. On close, grid edits
 * that are still pending are saved and the spell is posted. The toolbar action and the button both
 * lead to the manager's UpdateSpellLevels.
 */
#include "qordesk/creatures/screens/TformSpells.h"

#include "platform/db/TDataSource.h"

#include "platform/ui/DataSetAction.h"
#include "qordesk/creatures/CreatureAttackRows.h"
#include "qordesk/creatures/screens/AttributeGrid.h"
#include "qordesk/creatures/screens/CreatureScreenControls.h"

#include "qordesk/core/services/QORmanager.h"
#include "qorparts/QORtoolbar.h"

#include <QPushButton>

TformSpells *formSpells = nullptr;

TformSpells::TformSpells(QWidget *parent)
    : RuleTableEditor(QStringLiteral("formSpells"), QStringLiteral("Spells"),
        CreatureScreenControls::shared(&TdmAccessDb::dsSpells, dmDb ? dmDb->dsSpells : nullptr), parent)
{
    formSpells = this;
    // Clearing the global through the forget callback, as well as in the destructor, keeps
    // formSpells from pointing at a screen that is gone.
    setForget([] { formSpells = nullptr; });
    addToolbarButtons(
        { "Close", "Dock", "Report:Spells.htm", "Help:tutorial/Rules.html", "Filter", "Modifiers:Spell" });
    // The toolbar action and the Update Classes button added below call the same handler.
    QAction *update = tbEditor->addAction(QStringLiteral("Update Classes"));
    update->setObjectName(QStringLiteral("tbUpdateClasses"));
    connect(update, &QAction::triggered, this, &TformSpells::butUpdateClassesClick);
    addListPage({ { "Name", "Name", 180 }, { "TypeSp", "Type", 110 }, { "Levels", "Levels", 160 } });
    QWidget *desc = addFieldsPage(QStringLiteral("Desc"),
        { { "ID", "ID", Control::ReadOnly, true }, { "Name", "Name" }, { "TypeSp", "Type" },
            { "Levels", "Levels" }, { "CastTime", "Casting Time" }, { "Range", "Range" },
            { "Duration", "Duration" }, { "Save", "Saving Throw" }, { "Resistance", "Spell Resistance" },
            { "Target", "Target" }, { "Components", "Components" }, { "Source", "Source" },
            { "Desc", "Description", Control::Memo } });
    // The spell's own variables editor, over the spell the screen stands on.
    m_variables.Category = QStringLiteral("Spells");
    m_variables.TypeField = QStringLiteral("Spell");
    m_variables.SetDataSource(MainSource());
    m_variables.SetVarsField(MainSource() ? MainSource()->DataSet() : nullptr);
    gridVars = addVariablesGrid(desc, &m_variables, "gridVars");
    // A separate TDataSource on the spell dataset gives this screen its own change callback for
    // the spell record.
    m_spellWatch = new TDataSource(this);
    m_spellWatch->SetDataSet(MainSource() ? MainSource()->DataSet() : nullptr);
    m_spellWatch->SetOnDataChange([this](TDataSource *, TField *field) {
        // A non-null field means a single field changed, not a record change as a whole; that
        // case, and a hidden screen, leave the grid as it is.
        if (field || !isVisible())
            return;
        // A typed cell puts the spell into edit: what was typed stays until it is saved or cancelled.
        const TDataSet *spell = m_spellWatch->DataSet();
        const bool editing = spell
            && (spell->State() == TDataSetState::dsEdit || spell->State() == TDataSetState::dsInsert);
        // For example, if the game master types a variable while the spell is in dsEdit, a later
        // record-level change keeps the typed values instead of reloading over them.
        if (editing && m_variables.Modified)
            return;
        // In every other case any pending change mark is dropped and the grid is reloaded from the
        // current spell.
        m_variables.Modified = false;
        m_variables.Reload();
    });
    addMemoPage(QStringLiteral("Expr"), "Expr", true);
    addMemoPage(QStringLiteral("Vars"), "Vars", true);
    butUpdateClasses = addButton(QStringLiteral("Update Classes"), "butUpdateClasses");
    connect(butUpdateClasses, &QPushButton::clicked, this, &TformSpells::butUpdateClassesClick);
    ApplyDeveloperMode();
}

TformSpells::~TformSpells()
{
    if (formSpells == this)
        formSpells = nullptr;
}

void TformSpells::closeEvent(QCloseEvent *event)
{
    // The spell's variables edited in the grid are kept, as "Save Edits" would keep them.
    if (m_variables.Modified && m_variables.Grid() == gridVars)
        DataSetAction::run([this] {
            // Save writes the variables, PostIfEditing posts the record if it is in edit, and
            // Modified is cleared only after both; all three run inside DataSetAction::run.
            m_variables.Save();
            CreatureAttackRows::PostIfEditing(m_variables.DataSet());
            m_variables.Modified = false;
        });
    // The base close handling runs after the save attempt, whatever its outcome.
    RuleTableEditor::closeEvent(event);
}

void TformSpells::butUpdateClassesClick()
{
    if (manager)
        manager->UpdateSpellLevels();
}
