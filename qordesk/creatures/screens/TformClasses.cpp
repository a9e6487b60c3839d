/*
 * Builds the Classes maintenance screen on RuleTableEditor. It has a header of edits and check
 * boxes bound to the class record, plus tab pages for description, features, feats, skills, items,
 * spells, spell availability, class-wide bonuses, expressions and a hidden modifiers page. Pages
 * that need tables of their own get them from ownTable, which links each one to a master source
 * and opens it on a live connection, so detail grids follow the current class or row. A second
 * data source, m_classWatch, watches the class data set and calls ClassChanged; that refills the
 * skill lists from the class's Vars and shows the known-spells grid only when KnownSpellLimits is
 * set. The All check box unlinks the shared tabSpellCls table from the classes, and the tab-change
 * handler and the destructor link it back.
 */
#include "qordesk/creatures/screens/TformClasses.h"

#include "qordesk/creatures/ClassSkillNames.h"
#include "qordesk/creatures/screens/CreatureScreenControls.h"
#include "qordesk/creatures/screens/RuleItemsPage.h"

#include "platform/db/EAbort.h"
#include "platform/db/TField.h"
#include "platform/ui/DataSetAction.h"
#include "platform/ui/TDBCheckBox.h"
#include "platform/ui/TDBEdit.h"
#include "platform/ui/TDBMemo.h"
#include "platform/ui/TDBNavigator.h"
#include "platform/ui/TDBText.h"
#include "qordesk/core/records/RecordSelector.h"
#include "qordesk/core/services/QORmanager.h"
#include "qordesk/shell/ScreenService.h"
#include "qorparts/QorDBgrid.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

// Set while the screen exists; both the forget hook and the destructor clear it.
TformClasses *formClasses = nullptr;

namespace {
using Controls = CreatureScreenControls;

// Null without the creature data module; the editor and tabSpellCls then get no source.
TDataSource *classSource()
{
    return dbCreature ? dbCreature->dsCls : nullptr;
}
} // namespace

TformClasses::TformClasses(QWidget *parent)
    : RuleTableEditor(QStringLiteral("formClasses"), QStringLiteral("Classes"), classSource(), parent)
{
    formClasses = this;
    setForget([] { formClasses = nullptr; });
    resize(860, 640);
    addToolbarButtons({ "Close", "Dock", "Report:Classes.htm", "Help:tutorial/MntClasses.html", "Filter" });

    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("panHeader"));
    auto *grid = new QGridLayout(header);
    grid->setContentsMargins(6, 2, 6, 2);
    const std::pair<const char *, const char *> edits[]
        = { { "name", "Name" }, { "desc", "Desc" }, { "spellAtt", "Spell Att" }, { "HD", "HD" },
              { "Alignment", "Alignment" }, { "Source", "Source" }, { "AttackColumn", "Attack Column" },
              { "SavesGood", "Saves Good" }, { "SkillPts", "Skill Pts/Level" } };
    // Nine edits are laid out three per row, each as a label column followed by an edit column.
    // Example: index 4 (Alignment) goes to row 1, with its label in column 2 and its edit in
    // column 3.
    int index = 0;
    for (const auto &[field, caption] : edits) {
        grid->addWidget(new QLabel(QLatin1String(caption), header), index / 3, 2 * (index % 3));
        grid->addWidget(Controls::bound<TDBEdit>(header, QStringLiteral("ed") + QLatin1String(field),
                            MainSource(), QLatin1String(field)),
            index / 3, 2 * (index % 3) + 1);
        ++index;
    }
    const std::pair<const char *, const char *> checks[] = { { "KnownSpellLimits", "Known Spell Limits" },
        { "IsPrestige", "Prestige" }, { "SpellMemorize", "Spell Memorize" } };
    int column = 0;
    // The check boxes share row 3, each spanning two columns, starting at columns 0, 2 and 4.
    for (const auto &[field, caption] : checks) {
        auto *check = Controls::bound<TDBCheckBox>(
            header, QStringLiteral("chk") + QLatin1String(field), MainSource(), QLatin1String(field));
        check->setText(QLatin1String(caption));
        grid->addWidget(check, 3, column, 1, 2);
        column += 2;
    }
    setHeader(header);

    addListPage({ { "name", "Name", 140 }, { "desc", "Desc", 200 }, { "spellAtt", "Spell Att", 60 },
        { "HD", "HD", 50 }, { "Alignment", "Alignment", 120 } });
    addFieldsPage(QStringLiteral("Description"),
        { { "Descrip", "Description", Control::Memo }, { "SubClassesName", "Sub Classes Name" },
            { "SubClasses", "Sub Classes", Control::Memo },
            { "Requirements", "Requirement Expression", Control::Memo } });
    QWidget *features = addGridPage(QStringLiteral("Features"), "Features",
        dbCreature ? dbCreature->dsClsFeatures : nullptr,
        { { "Level", "Level", 50 }, { "Name", "Feature", 240 } }, &navFeatures);
    butViewFeature = Controls::button(QStringLiteral("View Details"), "butViewFeature", features);
    features->layout()->addWidget(butViewFeature);
    connect(butViewFeature, &QPushButton::clicked, this, &TformClasses::butViewFeatureClick);
    pages->addTab(makeFeatsPage(), QStringLiteral("Feats"));
    pages->addTab(makeSkillsPage(), QStringLiteral("Skills"));
    pageItems = new RuleItemsPage(
        Controls::shared(&TdmAccessDb::dsClassItems, dbCreature ? dbCreature->dsClassItems : nullptr), pages);
    pages->addTab(pageItems, QStringLiteral("Items"));
    m_spellsPage = makeSpellsPage();
    pages->addTab(m_spellsPage, QStringLiteral("Spells"));
    pages->addTab(makeAvailabilityPage(), QStringLiteral("Spell Availability"));
    pages->addTab(makeBonusesPage(), QStringLiteral("Bonuses (all classes)"));
    addMemoPage(QStringLiteral("Expr"), "Expr", true);
    hidePage(addGridPage(QStringLiteral("Modifiers"), "Modifiers",
        Controls::shared(&TdmAccessDb::dsClassModifier, dmDb ? dmDb->dsClassModifier : nullptr),
        { { "Type", "Type", 100 }, { "Modifier", "Modifier", 100 }, { "Desc", "Desc", 200 } }));
    // Leaving the spells page lets "All" go.
    connect(pages, &QTabWidget::currentChanged, this, [this] {
        // setChecked does not emit clicked, so chkAllClick is called by hand to hide the classes
        // group and relink tabSpellCls.
        if (pages->currentWidget() != m_spellsPage && chkAll->isChecked()) {
            chkAll->setChecked(false);
            chkAllClick();
        }
    });

    // A separate data source on the class data set, whose callback drives ClassChanged.
    m_classWatch = Controls::source(this, "dsClassWatch", MainSource() ? MainSource()->DataSet() : nullptr);
    m_classWatch->SetOnDataChange([this](TDataSource *, TField *) { ClassChanged(); });
    // Called once now so the skill lists and the known-spells group match the class shown on
    // opening.
    ClassChanged();
    ApplyDeveloperMode();
}

TformClasses::~TformClasses()
{
    // The callback is dropped first so teardown does not reach ClassChanged.
    if (m_classWatch)
        m_classWatch->SetOnDataChange(nullptr);
    // tabSpellCls belongs to the creature data module and outlives this screen; if All left it
    // unlinked, it is tied back to the classes source here.
    if (chkAll && chkAll->isChecked() && dbCreature && dbCreature->tabSpellCls)
        dbCreature->tabSpellCls->SetMasterSource(classSource());
    if (formClasses == this)
        formClasses = nullptr;
}

QorTable *TformClasses::ownTable(
    const char *name, const char *table, const char *index, TDataSource *master, const char *masterFields)
{
    QorTable *made = Controls::table(this, name, table, index);
    // Tables given no master, such as the bonus tables, show every row whatever class is current.
    if (master) {
        made->SetMasterSource(master);
        made->SetMasterFields(QLatin1String(masterFields));
    }
    // The table opens only on a live connection; otherwise it stays closed and its grids stay
    // empty.
    if (dmDb && dmDb->db && dmDb->db->Connected())
        DataSetAction::run([made] { made->Open(); });
    return made;
}

QWidget *TformClasses::makeFeatsPage()
{
    TDataSource *feats = dbCreature ? dbCreature->dsClsFeats : nullptr;
    auto *page = new QWidget(pages);
    page->setObjectName(QStringLiteral("tabFeats"));
    auto *layout = new QVBoxLayout(page);
    navFeats = new TDBNavigator(page);
    navFeats->setObjectName(QStringLiteral("navFeats"));
    navFeats->SetDataSource(feats);
    // Insert runs the class-feat picker over tabClsFeats and then throws EAbort to stop the
    // navigator's own insert; the other buttons act as usual.
    navFeats->SetBeforeAction([](TDBNavigator *, TNavigateBtn button) {
        if (button != TNavigateBtn::nbInsert)
            return;
        if (dbCreature)
            RecordSelector(RecordSelector::Kind::ClassFeat, dbCreature->tabClsFeats).Execute();
        throw EAbort();
    });
    layout->addWidget(navFeats);
    layout->addWidget(Controls::grid(page, "gridFeats", feats,
                          { { "FeatName", "Feat", 200 }, { "SubType", "Sub Type", 100 } }),
        1);
    // The chosen feat as the feats table holds it.
    QorTable *feat = ownTable("tabFeatDetail", "feats", "ID", feats, "Feat_id");
    TDataSource *featSource = Controls::source(this, "dsFeatDetail", feat);
    auto *form = new QFormLayout;
    for (const auto &[field, caption] : { std::pair { "name", "Name" }, std::pair { "TypeFeat", "Type" } })
        form->addRow(QLatin1String(caption),
            Controls::bound<TDBText>(
                page, QStringLiteral("txtFeat") + QLatin1String(field), featSource, QLatin1String(field)));
    for (const auto &[field, caption] :
        { std::pair { "Benefit", "Benefit" }, std::pair { "PreReq", "PreReq" } }) {
        auto *memo = Controls::bound<TDBMemo>(
            page, QStringLiteral("memFeat") + QLatin1String(field), featSource, QLatin1String(field));
        // The memos are read-only and capped in height so both fit under the grid.
        memo->setReadOnly(true);
        memo->setMaximumHeight(70);
        form->addRow(QLatin1String(caption), memo);
    }
    layout->addLayout(form);
    return page;
}

QWidget *TformClasses::makeSkillsPage()
{
    auto *page = new QWidget(pages);
    page->setObjectName(QStringLiteral("tabSkills"));
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("Class Skills"), page));
    lstClassSkills = new QListWidget(page);
    lstClassSkills->setObjectName(QStringLiteral("lstClassSkills"));
    layout->addWidget(lstClassSkills, 1);
    lstCrossSkills = new QListWidget(page);
    lstCrossSkills->setObjectName(QStringLiteral("lstCrossSkills"));
    // ClassChanged fills the cross-skill list, but it stays hidden; only class skills are shown.
    lstCrossSkills->setVisible(false);
    layout->addWidget(lstCrossSkills);
    butClassSkills = Controls::button(QStringLiteral("Class Skills"), "butClassSkills", page);
    layout->addWidget(butClassSkills, 0, Qt::AlignLeft);
    connect(butClassSkills, &QPushButton::clicked, this, &TformClasses::butClassSkillsClick);
    return page;
}

QWidget *TformClasses::makeSpellsPage()
{
    auto *page = new QWidget(pages);
    page->setObjectName(QStringLiteral("tabSpells"));
    auto *layout = new QHBoxLayout(page);
    auto *left = new QVBoxLayout;
    QorTable *spells
        = ownTable("tabClassSpellList", "class_spells", "Class_ID;Level;Name;Spell_id", MainSource(), "name");
    TDataSource *spellSource = Controls::source(this, "dsClassSpellList", spells);
    auto *nav = new TDBNavigator(page);
    nav->setObjectName(QStringLiteral("navSpells"));
    nav->SetDataSource(spellSource);
    left->addWidget(nav);
    left->addWidget(Controls::grid(page, "gridSpells", spellSource,
                        { { "Level", "Level", 45 }, { "Name", "Spell", 180 } }),
        1);
    chkAll = new QCheckBox(QStringLiteral("All"), page);
    chkAll->setObjectName(QStringLiteral("chkAll"));
    connect(chkAll, &QCheckBox::clicked, this, &TformClasses::chkAllClick);
    left->addWidget(chkAll);
    grpClasses = new QGroupBox(QStringLiteral("Classes"), page);
    grpClasses->setObjectName(QStringLiteral("grpClasses"));
    auto *classesLayout = new QVBoxLayout(grpClasses);
    classesLayout->addWidget(
        Controls::grid(grpClasses, "gridSpellClasses", dbCreature ? dbCreature->dsSpellCls : nullptr,
            { { "Class_ID", "Class", 100 }, { "ParentClasses", "Parent Classes", 160 } }));
    // Shown only while All is checked, by chkAllClick.
    grpClasses->setVisible(false);
    left->addWidget(grpClasses);
    layout->addLayout(left, 1);

    // Follows the selected spell row through Spell_id into the spells table's ID index.
    QorTable *spell = ownTable("tabSpellDetail", "spells", "ID", spellSource, "Spell_id");
    TDataSource *detail = Controls::source(this, "dsSpellDetail", spell);
    auto *form = new QFormLayout;
    const std::pair<const char *, const char *> shown[] = { { "Name", "Name" }, { "TypeSp", "Type" },
        { "Levels", "Levels" }, { "Components", "Components" }, { "CastTime", "Casting Time" } };
    for (const auto &[field, caption] : shown)
        form->addRow(QLatin1String(caption),
            Controls::bound<TDBText>(
                page, QStringLiteral("txtSpell") + QLatin1String(field), detail, QLatin1String(field)));
    auto *desc
        = Controls::bound<TDBMemo>(page, QStringLiteral("memSpellDesc"), detail, QStringLiteral("Desc"));
    desc->setReadOnly(true);
    form->addRow(QStringLiteral("Desc"), desc);
    layout->addLayout(form, 1);
    return page;
}

QWidget *TformClasses::makeAvailabilityPage()
{
    auto *page = new QWidget(pages);
    page->setObjectName(QStringLiteral("tabSpellAvailability"));
    auto *layout = new QVBoxLayout(page);
    QorTable *memo
        = ownTable("tabClassSpellMemo", "spell_class_memo", "Class_ID;Level", MainSource(), "name");
    TDataSource *source = Controls::source(this, "dsClassSpellMemo", memo);
    auto *perDay = Controls::grid(page, "gridSpellsPerDay", source, { { "Level", "Level", 45 } });
    auto *known = Controls::grid(page, "gridKnownSpells", source, { { "Level", "Level", 45 } });
    // Adds ten spell-level columns, 0 to 9, after Level. Example: level 3 goes to position 5,
    // binds Memoriz_3 in the per-day grid and Know_3 in the known grid, and is captioned 3.
    for (int level = 0; level <= 9; ++level) {
        perDay->InsertColumn(level + 2, QStringLiteral("Memoriz_%1").arg(level), QString::number(level))
            ->SetWidth(36);
        known->InsertColumn(level + 2, QStringLiteral("Know_%1").arg(level), QString::number(level))
            ->SetWidth(36);
    }
    auto *perDayGroup = new QGroupBox(QStringLiteral("Spells Per Day"), page);
    (new QVBoxLayout(perDayGroup))->addWidget(perDay);
    // ClassChanged shows this group only for classes with KnownSpellLimits set.
    grpKnown = new QGroupBox(QStringLiteral("Known Spells Per Level"), page);
    grpKnown->setObjectName(QStringLiteral("grpKnown"));
    (new QVBoxLayout(grpKnown))->addWidget(known);
    layout->addWidget(perDayGroup, 1);
    layout->addWidget(grpKnown, 1);
    return page;
}

QWidget *TformClasses::makeBonusesPage()
{
    auto *page = new QWidget(pages);
    page->setObjectName(QStringLiteral("tabBonuses"));
    auto *layout = new QVBoxLayout(page);
    // With no master, the bonus and attack rows are the same for every class.
    TDataSource *bonus = Controls::source(
        this, "dsClassBonus", ownTable("tabClassBonus", "class_bonus", "level", nullptr, ""));
    TDataSource *attack = Controls::source(this, "dsClassAttack",
        ownTable("tabClassAttack", "class_attack", "level;attack_column", nullptr, ""));
    layout->addWidget(
        Controls::grid(page, "gridBonus", bonus,
            { { "level", "Level", 45 }, { "XP", "XP", 70 }, { "bonus_lower", "Bonus Lower", 80 },
                { "bonus_upper", "Bonus Upper", 80 }, { "ability_inc", "Ability Inc", 70 },
                { "num_feats", "Feats", 50 }, { "max_skill_ranks", "Max Ranks", 70 },
                { "max_cross_skill_ranks", "Max Cross Ranks", 90 } }),
        1);
    layout->addWidget(Controls::grid(page, "gridAttack", attack,
                          { { "level", "Level", 45 }, { "attack_column", "Column", 60 },
                              { "attack_1", "Attack 1", 60 }, { "attack_2", "Attack 2", 60 },
                              { "attack_3", "Attack 3", 60 }, { "attack_4", "Attack 4", 60 } }),
        1);
    return page;
}

void TformClasses::ClassChanged()
{
    TDataSet *classes = m_classWatch ? m_classWatch->DataSet() : nullptr;
    const bool onClass = classes && classes->Active() && !classes->IsEmpty();
    const QString name = onClass ? classes->FieldByName(QStringLiteral("name"))->AsString() : QString();
    // Visibility is set on every data change, before the same-class check, so ticking
    // KnownSpellLimits shows or hides the grid at once.
    if (grpKnown)
        grpKnown->setVisible(
            onClass && classes->FieldByName(QStringLiteral("KnownSpellLimits"))->AsBoolean());
    // Later changes within the same class, such as field edits, leave the lists alone. m_shownOnce
    // makes the first call fill them even when the name is empty, like the starting m_lastClass.
    if (m_shownOnce && name == m_lastClass)
        return;
    m_shownOnce = true;
    m_lastClass = name;
    lstClassSkills->clear();
    lstCrossSkills->clear();
    // With no class record, both lists stay empty.
    if (!onClass)
        return;
    const QString vars = classes->FieldByName(QStringLiteral("Vars"))->AsString();
    // The names come from the V_Class and V_Cross entries of the class's Vars memo, the texts the
    // Class Skills screen writes.
    lstClassSkills->addItems(ClassSkillNames::FromVars(vars, QStringLiteral("V_Class")));
    lstCrossSkills->addItems(ClassSkillNames::FromVars(vars, QStringLiteral("V_Cross")));
}

void TformClasses::butClassSkillsClick()
{
    // Raises the Class Skills screen when ShowOrReport returns one; a null result does nothing
    // here.
    if (QWidget *screen
        = ScreenService::ShowOrReport(QStringLiteral("TformClassSkills"), QStringLiteral("Class Skills"), true))
        screen->raise();
}

void TformClasses::butViewFeatureClick()
{
    // Without a manager the button does nothing.
    if (manager)
        manager->SelectAbility(dbCreature ? dbCreature->dsClsFeatures : nullptr, false);
}

void TformClasses::chkAllClick()
{
    const bool all = chkAll->isChecked();
    grpClasses->setVisible(all);
    // Without the creature module, only the group's visibility changes.
    if (!dbCreature || !dbCreature->tabSpellCls)
        return;
    // With All checked, the shared table loses its master and lists the spell rows of every class;
    // otherwise it follows the current class again.
    DataSetAction::run([all] { dbCreature->tabSpellCls->SetMasterSource(all ? nullptr : classSource()); });
}
