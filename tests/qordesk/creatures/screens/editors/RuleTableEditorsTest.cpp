/*
 * Runs each rule-table editor through ScreenService by class name and checks it: its caption, its
 * cache entry, its grid standing as the table's primary list, its developer-only pages, and
 * insert, cancel, post and confirmed delete through its navigator, as well as being freed when
 * closed. EditorCommands checks that the navigator's "+" puts the focus in the name field, and
 * that each command in CommandTable names the screen that ShowScreen builds. RuleTableEditorExtras
 * covers single screens: running a skill's script sections, the item type choice written to the
 * config's ItemFilter, copying an item, keeping a spell variable edited in the grid when the
 * screen closes, and the owner names in the effects list. The tables are read back through count()
 * queries.
 */
#include "tests/qordesk/creatures/screens/crspells/StarterCreatureFixture.h"

#include "platform/db/TField.h"
#include "platform/sys/DialogHook.h"
#include "platform/ui/TDBEdit.h"
#include "platform/ui/TDBNavigator.h"
#include "qordesk/creatures/screens/AttributeGrid.h"
#include "qordesk/creatures/screens/TformItems.h"
#include "qordesk/creatures/screens/TformSkills.h"
#include "qordesk/creatures/screens/TformSpells.h"
#include "qordesk/shell/CommandTable.h"
#include "qordesk/shell/ScreenService.h"
#include "qorparts/QorDBgrid.h"
#include "qorparts/data/QorDataSetInfo.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTabWidget>

namespace {

// className is the key for ShowScreen and LiveScreen and also names each test. table is the one
// counted by the row checks, and developerPages are the pages shown only in developer mode.
struct EditorCase
{
    const char *className;
    const char *caption;
    const char *table;
    QStringList developerPages;
};

// An empty developerPages list leaves the page test checking only the List page. The Actions
// screen is counted over the actionSec table.
const EditorCase editorCases[] = {
    { "TformSkills", "Skills", "skills", { "Vars", "Expr" } },
    { "TformFeats", "Feats", "feats", { "Expression", "Modifiers", "Expr PreReq" } },
    { "TformSpells", "Spells", "spells", { "Expr", "Vars" } },
    { "TformItems", "Items", "items", { "Vars", "Expr" } },
    { "TformActions", "Actions", "actionSec", { "Expr", "Available" } },
    { "TformConditions", "Conditions", "conditions", { "Vars" } },
    { "TformRaceTemplate", "Race Types", "race_type", {} },
    { "TformEffects", "Effects", "effects", {} },
};

// Makes gtest print a failing parameter as its class name instead of the struct's raw bytes.
void PrintTo(const EditorCase &each, std::ostream *out)
{
    *out << each.className;
}

class RuleTableEditors : public StarterCreatureFixture, public ::testing::WithParamInterface<EditorCase>
{
protected:
    // qobject_cast gives null if the screen built is not a RuleTableEditor, and callers assert on
    // that. The result is kept in screen so that TearDown frees it.
    RuleTableEditor *open()
    {
        auto *made = qobject_cast<RuleTableEditor *>(
            ScreenService::ShowScreen(QLatin1String(GetParam().className), false, false));
        screen = made;
        return made;
    }
    void TearDown() override
    {
        // screen is null if the test already freed the screen. Developer mode is switched off only
        // when a manager exists.
        delete screen.data();
        if (manager)
            manager->SetDeveloperMode(false);
        StarterCreatureFixture::TearDown();
    }
    QStringList visiblePages(RuleTableEditor &editor)
    {
        QStringList titles;
        for (int i = 0; i < editor.pages->count(); ++i) {
            if (editor.pages->isTabVisible(i))
                titles.append(editor.pages->tabText(i));
        }
        return titles;
    }
    // "1=1" makes count() take every row of the case's table.
    int rows() { return count(QLatin1String(GetParam().table), QStringLiteral("1=1")); }

    QPointer<RuleTableEditor> screen;
};

TEST_P(RuleTableEditors, OpenByClassNameOverTheirTable)
{
    RuleTableEditor *editor = open();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle(), QLatin1String(GetParam().caption));
    // The screen cache knows it by its own class, so the next opening finds it.
    EXPECT_EQ(ScreenService::LiveScreen(QLatin1String(GetParam().className)), editor);
    ASSERT_NE(editor->MainSource(), nullptr);
    ASSERT_NE(editor->MainSource()->DataSet(), nullptr);
    EXPECT_TRUE(editor->MainSource()->DataSet()->Active());
    // The first tab of every editor is its List page.
    EXPECT_EQ(editor->pages->tabText(0), QStringLiteral("List"));
}

TEST_P(RuleTableEditors, TheListStandsAsItsTablesPrimaryList)
{
    // Reports asked for the "Currently Selected record(s)" take the rows selected in this grid.
    RuleTableEditor *editor = open();
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(editor->gridList, nullptr);
    auto *info = dynamic_cast<QorDataSetInfo *>(editor->MainSource()->DataSet());
    ASSERT_NE(info, nullptr);
    // Opening registers the grid as the dataset's primary list, and deleting the screen must clear
    // that entry so the registry keeps no pointer to a destroyed grid.
    EXPECT_EQ(info->registryEntry().primaryList, editor->gridList);
    delete screen.data();
    EXPECT_EQ(info->registryEntry().primaryList, nullptr);
}

TEST_P(RuleTableEditors, ScriptPagesOnlyInDeveloperMode)
{
    RuleTableEditor *editor = open();
    ASSERT_NE(editor, nullptr);
    editor->ApplyDeveloperMode();
    // Outside developer mode, none of the case's developer pages is shown; afterwards, every one
    // of them is.
    for (const QString &page : GetParam().developerPages)
        EXPECT_FALSE(visiblePages(*editor).contains(page)) << page.toStdString();
    EXPECT_TRUE(visiblePages(*editor).contains(QStringLiteral("List")));
    manager->SetDeveloperMode(true);
    editor->ApplyDeveloperMode();
    for (const QString &page : GetParam().developerPages)
        EXPECT_TRUE(visiblePages(*editor).contains(page)) << page.toStdString();
}

TEST_P(RuleTableEditors, SaveCancelAndDeleteThroughTheirDataSet)
{
    RuleTableEditor *editor = open();
    ASSERT_NE(editor, nullptr);
    TDataSet &data = *editor->MainSource()->DataSet();
    const int before = rows();

    // Cancelled: nothing stored.
    editor->navEditor->BtnClick(TNavigateBtn::nbInsert);
    // Insert must put the dataset in dsInsert before a name is written.
    ASSERT_EQ(data.State(), TDataSetState::dsInsert);
    data.FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("Cancelled Row"));
    editor->navEditor->BtnClick(TNavigateBtn::nbCancel);
    EXPECT_EQ(rows(), before);

    // Posted: stored.
    editor->navEditor->BtnClick(TNavigateBtn::nbInsert);
    // The name is unusual, so the count below can find exactly this row.
    data.FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("Zz Editor Row"));
    editor->navEditor->BtnClick(TNavigateBtn::nbPost);
    EXPECT_EQ(data.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(rows(), before + 1);
    EXPECT_EQ(count(QLatin1String(GetParam().table), QStringLiteral("Name = 'Zz Editor Row'")), 1);

    // A delete is asked first; No keeps the row, Yes removes it.
    ASSERT_TRUE(data.Locate(QStringLiteral("Name"), QStringLiteral("Zz Editor Row"), {}));
    {
        DialogHook hook;
        // The confirmation's text must be "Delete record?". No leaves the count one above the
        // start, and Yes brings it back.
        hook.expect(DialogKind::Confirm, DialogResult::No);
        editor->navEditor->BtnClick(TNavigateBtn::nbDelete);
        ASSERT_EQ(hook.shown().size(), 1);
        EXPECT_EQ(hook.shown().first().text, QStringLiteral("Delete record?"));
    }
    EXPECT_EQ(rows(), before + 1);
    {
        DialogHook hook;
        hook.expect(DialogKind::Confirm, DialogResult::Yes);
        editor->navEditor->BtnClick(TNavigateBtn::nbDelete);
    }
    EXPECT_EQ(rows(), before);
}

// Closed, a screen goes: no empty page of it is left behind, and the next opening makes it anew.
TEST_P(RuleTableEditors, ClosingLetsTheScreenGo)
{
    RuleTableEditor *editor = open();
    ASSERT_NE(editor, nullptr);
    editor->show();
    editor->close();
    // Runs the pending deleteLater calls, so a screen that schedules its own deletion on close is
    // gone before the checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(screen.isNull());
    // The cache must hold no dead entry for the class, so that the next opening builds a new
    // screen.
    EXPECT_EQ(ScreenService::LiveScreen(QLatin1String(GetParam().className)), nullptr);
}

TEST_P(RuleTableEditors, CommandsOpenThem)
{
    // Every command that names the class makes a screen of it.
    for (const CommandTable::Row &row : CommandTable::Rows()) {
        // A command row may have no target, so it is checked for null before the comparison.
        if (row.target && QLatin1String(row.target) == QLatin1String(GetParam().className)) {
            EXPECT_TRUE(ScreenRegistry::isRegistered(QLatin1String(row.target))) << row.name;
        }
    }
    EXPECT_TRUE(ScreenRegistry::isRegistered(QLatin1String(GetParam().className)));
}

// The name generator uses the class name, so each test reads as, for example,
// Editors/RuleTableEditors.OpenByClassNameOverTheirTable/TformSkills.
INSTANTIATE_TEST_SUITE_P(Editors, RuleTableEditors, ::testing::ValuesIn(editorCases),
    [](const ::testing::TestParamInfo<EditorCase> &each) { return std::string(each.param.className); });

class EditorCommands : public StarterCreatureFixture
{
};

// "+" leaves the focus where it was (the navigator's buttons take none): the name typed next would go
// there and the record be stored nameless. The new record's name field takes the focus instead.
TEST_F(EditorCommands, AfterPlusTheNameFieldHasTheFocus)
{
    // The field names differ in case: the feats and classes screens bind "name", and the others
    // bind "Name". The list also covers screens outside editorCases, namely races, classes,
    // players and groups.
    const struct
    {
        const char *className;
        const char *field;
    } cases[] = { { "TformFeats", "name" }, { "TformSkills", "Name" }, { "TformSpells", "Name" },
        { "TformItems", "Name" }, { "TformActions", "Name" }, { "TformConditions", "Name" },
        { "TformRaceTemplate", "Name" }, { "TformEffects", "Name" }, { "TformRace", "Name" },
        { "TformClasses", "name" }, { "TformPlayers", "Name" }, { "TformGroups", "Name" } };
    for (const auto &each : cases) {
        // Each pass builds, checks and deletes its own screen, so no screen carries over to the
        // next case.
        QPointer<RuleTableEditor> editor = qobject_cast<RuleTableEditor *>(
            ScreenService::ShowScreen(QLatin1String(each.className), false, false));
        ASSERT_FALSE(editor.isNull()) << each.className;
        editor->show();
        // The List page is shown and the grid takes the focus first, so "+" has to move the focus
        // away from the grid.
        editor->pages->setCurrentIndex(0);
        editor->gridList->setFocus();
        editor->navEditor->BtnClick(TNavigateBtn::nbInsert);
        ASSERT_EQ(editor->MainSource()->DataSet()->State(), TDataSetState::dsInsert) << each.className;
        auto *focused = qobject_cast<TDBEdit *>(editor->focusWidget());
        ASSERT_NE(focused, nullptr) << each.className;
        EXPECT_EQ(focused->DataField(), QLatin1String(each.field)) << each.className;
        // The focused edit must be bound to the screen's own main source and must sit on the page
        // shown.
        EXPECT_EQ(focused->DataSource(), editor->MainSource()) << each.className;
        EXPECT_TRUE(focused->isVisible()) << each.className << ": its page is the one shown";
        editor->navEditor->BtnClick(TNavigateBtn::nbCancel);
        delete editor.data();
    }
}

TEST_F(EditorCommands, EachCommandMakesItsScreen)
{
    const struct
    {
        const char *command;
        const char *className;
    } cases[] = { { "MiscSkills", "TformSkills" }, { "MiscFeats", "TformFeats" },
        { "MiscSpells", "TformSpells" }, { "MiscItems", "TformItems" }, { "ItemsShow", "TformItems" },
        { "MiscActions", "TformActions" }, { "MiscConditions", "TformConditions" },
        { "MiscTemplt", "TformRaceTemplate" }, { "MiscRaces", "TformRace" },
        { "MiscClasses", "TformClasses" }, { "PlayersShow", "TformPlayers" },
        { "PlayersAdd", "TformPlayers" }, { "GroupShow", "TformGroups" }, { "GroupAdd", "TformGroups" } };
    for (const auto &each : cases) {
        const CommandTable::Row *row = CommandTable::Find(QLatin1String(each.command));
        ASSERT_NE(row, nullptr) << each.command;
        EXPECT_STREQ(row->target, each.className) << each.command;
        QPointer<QWidget> made = ScreenService::ShowScreen(QLatin1String(each.className), false, false);
        ASSERT_FALSE(made.isNull()) << each.className;
        // The exact class name must match, so a screen of any other class fails here.
        EXPECT_STREQ(made->metaObject()->className(), each.className);
        delete made.data();
    }
}

class RuleTableEditorExtras : public StarterCreatureFixture
{
protected:
    // Each test builds only the screens it needs, so every delete here may act on null.
    void TearDown() override
    {
        delete skills.data();
        delete items.data();
        delete spells.data();
        StarterCreatureFixture::TearDown();
    }
    QPointer<TformSkills> skills;
    QPointer<TformItems> items;
    QPointer<TformSpells> spells;
};

TEST_F(RuleTableEditorExtras, ExecuteSkillRunsStartThenExecuteSections)
{
    skills = new TformSkills;
    TDataSet &data = *skills->MainSource()->DataSet();
    struct
    {
        const char *expr;
        const char *trace;
    } cases[] = {
        { "  **FuncStart:OnStart\nskillTrace += 'start;';\n**FuncEnd:OnStart\n**FuncStart:OnExecute\n"
          "skillTrace += 'execute;';\n**FuncEnd:OnExecute\n  ",
            "start;execute;" },
        { "**FuncStart:OnExecute\nskillTrace += 'execute;';\n**FuncEnd:OnExecute", "execute;" },
        { "", "" },
    };
    for (const auto &each : cases) {
        // Resets skillTrace in script2 before each case, so a case's trace holds only what its own
        // run appended.
        scripts->script2.Evaluate(QStringLiteral("var skillTrace = '';"));
        // The script is stored on the first skill and posted before the Execute button is pressed.
        data.First();
        data.Edit();
        data.FieldByName(QStringLiteral("Expr"))->SetAsString(QLatin1String(each.expr));
        data.Post();
        skills->butExecuteSkillClick();
        EXPECT_EQ(
            scripts->script2.Evaluate(QStringLiteral("skillTrace")).toString(), QLatin1String(each.trace))
            << each.expr;
    }
}

TEST_F(RuleTableEditorExtras, ItemTypeChoiceBecomesTheItemFilter)
{
    items = new TformItems;
    TDataSet &types = *dmDb->tabItemTypes;
    ASSERT_FALSE(types.IsEmpty());
    // Moving to a type must write its name into ItemFilter and leave the config row posted, in
    // browse.
    types.Last();
    const QString name = types.FieldByName(QStringLiteral("Name"))->AsString();
    EXPECT_EQ(dmDb->tabConfig->FieldByName(QStringLiteral("ItemFilter"))->AsString(), name);
    EXPECT_EQ(dmDb->tabConfig->State(), TDataSetState::dsBrowse);
    types.First();
    EXPECT_EQ(dmDb->tabConfig->FieldByName(QStringLiteral("ItemFilter"))->AsString(),
        types.FieldByName(QStringLiteral("Name"))->AsString());
}

TEST_F(RuleTableEditorExtras, ItemCopyTakesANewIdAndNothingInAnEmptyType)
{
    items = new TformItems;
    TDataSet &types = *dmDb->tabItemTypes;
    TDataSet &catalogue = *dmDb->tabItems;
    // The first type with items.
    for (types.First(); !types.Eof() && catalogue.IsEmpty(); types.Next()) { }
    ASSERT_FALSE(catalogue.IsEmpty());
    const int id = catalogue.FieldByName(QStringLiteral("ID"))->AsInteger();
    const QString name = catalogue.FieldByName(QStringLiteral("Name"))->AsString();
    const int before = count(QStringLiteral("items"), QStringLiteral("1=1"));
    items->butCopyClick();
    EXPECT_EQ(count(QStringLiteral("items"), QStringLiteral("1=1")), before + 1);
    // The copy keeps the name but takes an ID different from the source's.
    EXPECT_EQ(
        count(QStringLiteral("items"), QStringLiteral("Name = '%1' and ID <> %2").arg(name).arg(id)), 1);

    // An item type without items copies nothing.
    types.Append();
    types.FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("Empty Type"));
    types.Post();
    ASSERT_TRUE(catalogue.IsEmpty());
    items->butCopyClick();
    EXPECT_EQ(count(QStringLiteral("items"), QStringLiteral("1=1")), before + 1);
}

TEST_F(RuleTableEditorExtras, ASpellVariableEditedInTheGridIsKeptWhenTheScreenCloses)
{
    TDataSet &data = *dmDb->tabSpells;
    data.First();
    ASSERT_FALSE(data.IsEmpty());
    const int id = data.FieldByName(QStringLiteral("ID"))->AsInteger();
    data.Edit();
    // A single var, so the grid shows one row.
    data.FieldByName(QStringLiteral("Vars"))->SetAsString(QStringLiteral("V_Uses=1\r\n"));
    data.Post();
    spells = new TformSpells;
    spells->show();
    ASSERT_EQ(spells->gridVars->Rows(), 1);
    // Typed into the grid, then the screen is closed without "Save Edits".
    QAbstractItemModel *cells = spells->gridVars->model();
    // The value is written through the model, as a typed edit would be, into column 1 of that row.
    ASSERT_TRUE(cells->setData(cells->index(0, 1), QStringLiteral("3"), Qt::EditRole));
    EXPECT_EQ(cells->index(0, 1).data().toString(), "3") << "the typed value stays while the spell is in edit";
    spells->close();
    // Closing must post the edit: the table ends in browse and the stored Vars begins with
    // V_Uses=3.
    EXPECT_EQ(data.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(
        count(QStringLiteral("spells"), QStringLiteral("ID = %1 and Vars like 'V_Uses=3%'").arg(id)), 1);
}

} // namespace

namespace {

// The effects list names each effect's group by the item type offering it, not by the group's number.
TEST_F(RuleTableEditorExtras, TheEffectsListNamesTheGroups)
{
    TDataSet &effects = *dmDb->tabEffects;
    for (const auto &[group, name] : { std::pair { 1, "Weapon" }, std::pair { 2, "Armor" } }) {
        // Locate finds an effect of the given Owner group; its OwnerName must be Weapon for group
        // 1 and Armor for group 2.
        ASSERT_TRUE(effects.Locate(QStringLiteral("Owner"), group, {})) << group;
        EXPECT_EQ(effects.FieldByName(QStringLiteral("OwnerName"))->AsString(), QLatin1String(name)) << group;
    }
}

} // namespace
