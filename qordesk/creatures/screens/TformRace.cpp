/*
 * Builds the Race editor over the shared race source. A header of bound edits, checks, a type
 * lookup and a picture sits above pages for details, description, advancement, attacks with
 * weapons, skills, feats, abilities, variables, expressions and items, plus two hidden grids.
 * Every source comes from dmAccessDb through sharedOr, so without that module the controls get
 * null sources. The button handlers change the current race row inside DataSetAction::run, using
 * DbEnsureEditable, and they do nothing while the race set is closed or empty. Inserting a skill
 * or feat opens a record selector instead of adding a blank row, and inserting an ability asks
 * which ability, then posts or cancels the new row.
 */
#include "qordesk/creatures/screens/TformRace.h"

#include "qordesk/creatures/RaceCopy.h"
#include "qordesk/creatures/screens/ChallengeRatingEdit.h"
#include "qordesk/creatures/screens/CreatureScreenControls.h"
#include "qordesk/creatures/screens/CreatureScreenLinks.h"
#include "qordesk/creatures/screens/RuleItemsPage.h"

#include "platform/db/EAbort.h"
#include "platform/db/TField.h"
#include "platform/ui/DataSetAction.h"
#include "platform/ui/TDBCheckBox.h"
#include "platform/ui/TDBEdit.h"
#include "platform/ui/TDBImage.h"
#include "platform/ui/TDBNavigator.h"
#include "qordesk/core/data/DbEnsureEditable.h"
#include "qordesk/core/records/ItemVariables.h"
#include "qordesk/core/records/RecordSelector.h"
#include "qordesk/core/services/QORmanager.h"
#include "qordesk/shell/TformMessage.h"
#include "qorparts/QorDBgrid.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

// Set by the constructor; reset by the forget callback and by the destructor, but only while it
// still points at this form.
TformRace *formRace = nullptr;

namespace {
using Controls = CreatureScreenControls;

// Reads the given source member through a pointer to member, giving null when dmAccessDb does not
// exist.
TDataSource *sharedOr(TDataSource *TdmAccessDb::*member)
{
    return dmAccessDb ? dmAccessDb->*member : nullptr;
}

// A combo bound to field of source; it lists the shown field of list and stores the key field of
// the chosen row.
TDBLookupComboBox *lookup(QWidget *parent, const char *name, TDataSource *source, const char *field,
    TDataSource *list, const char *key, const char *shown)
{
    auto *made
        = Controls::bound<TDBLookupComboBox>(parent, QLatin1String(name), source, QLatin1String(field));
    made->SetListSource(list);
    made->SetKeyField(QLatin1String(key));
    made->SetListField(QLatin1String(shown));
    return made;
}
} // namespace

TformRace::TformRace(QWidget *parent)
    : RuleTableEditor(
        QStringLiteral("formRace"), QStringLiteral("Race"), sharedOr(&TdmAccessDb::dsRace), parent)
{
    formRace = this;
    setForget([] { formRace = nullptr; });
    resize(860, 640);
    addToolbarButtons(
        { "Close", "Dock", "Report:Race.htm", "Help:tutorial/MntRace.html", "Filter", "Modifiers:Race" });
    setHeader(makeHeader());
    addListPage(
        { { "Name", "Name", 180 }, { "TypeRace", "Type", 140 }, { "hd", "HD", 60 }, { "AC", "AC", 120 } });
    addFieldsPage(QStringLiteral("Details"),
        { { "Climate", "Climate" }, { "Treasure", "Treasure" }, { "Organization", "Organization" },
            { "Alignment", "Alignment" }, { "AdvancementRange", "Advancement Range" },
            { "Languages", "Languages", Control::Memo }, { "Source", "Source", Control::SourceLookup },
            { "FaceReach", "Face/Reach" }, { "TypeRace", "Type" }, { "Saves", "Saves" },
            { "Damage", "Damage" }, { "Attacks", "Attacks" } });
    addMemoPage(QStringLiteral("Description"), "Desc");
    pages->addTab(makeAdvancePage(), QStringLiteral("Advance"));
    pages->addTab(makeAttacksPage(), QStringLiteral("Attacks"));

    addGridPage(QStringLiteral("Skills"), "Skills", sharedOr(&TdmAccessDb::dsRaceSkills),
        { { "SkillName", "Skill", 180 }, { "RanksFull", "Ranks", 60 } }, &navSkills);
    // Only Insert is intercepted. The selector over dmDb's race-skill table adds the rows, and
    // EAbort then stops the navigator's own insert, so no blank skill row appears even when dmDb
    // is missing.
    navSkills->SetBeforeAction([](TDBNavigator *, TNavigateBtn button) {
        if (button != TNavigateBtn::nbInsert)
            return;
        if (dmDb)
            RecordSelector(RecordSelector::Kind::RaceSkill, dmDb->tabRaceSkills).Execute();
        throw EAbort();
    });
    addGridPage(QStringLiteral("Feats"), "Feats", sharedOr(&TdmAccessDb::dsRaceFeats),
        { { "FeatName", "Feat", 200 }, { "SubType", "Sub Type", 100 } }, &navFeats);
    // Same pattern as the skills, except the selector works on dbCreature's race-feat table.
    navFeats->SetBeforeAction([](TDBNavigator *, TNavigateBtn button) {
        if (button != TNavigateBtn::nbInsert)
            return;
        if (dbCreature)
            RecordSelector(RecordSelector::Kind::RaceFeat, dbCreature->tabRaceFeats).Execute();
        throw EAbort();
    });
    QWidget *abilities = addGridPage(QStringLiteral("Abilities"), "Abilities",
        sharedOr(&TdmAccessDb::dsRaceAb), { { "Name", "Ability", 240 } }, &navAbilities);
    // Unlike skills and feats, the insert goes ahead and this click handler runs afterwards;
    // AbilityInserted then fills in the new row or cancels it.
    navAbilities->SetOnClick([this](TDBNavigator *, TNavigateBtn button) {
        if (button == TNavigateBtn::nbInsert)
            DataSetAction::run([this] { AbilityInserted(); });
    });
    butViewAbility = Controls::button(QStringLiteral("View Details"), "butViewAbility", abilities);
    abilities->layout()->addWidget(butViewAbility);
    connect(butViewAbility, &QPushButton::clicked, this, &TformRace::butViewAbilityClick);

    // The Vars memo page also gets a variables grid over raceVariables.
    gridRaceVars
        = addVariablesGrid(addMemoPage(QStringLiteral("Vars"), "Vars", true), raceVariables, "gridRaceVars");
    addMemoPage(QStringLiteral("Expr"), "Expr", true);
    pageItems = new RuleItemsPage(sharedOr(&TdmAccessDb::dsRaceItems), pages);
    pages->addTab(pageItems, QStringLiteral("Items"));

    // The Advancement and Modifiers grids are built and bound but their pages are hidden.
    hidePage(addGridPage(QStringLiteral("Advancement"), "Advancement", sharedOr(&TdmAccessDb::dsRaceAdv),
        { { "Num", "Num", 50 }, { "Name", "Name", 160 }, { "CR", "CR", 50 } }));
    hidePage(addGridPage(QStringLiteral("Modifiers"), "Modifiers", sharedOr(&TdmAccessDb::dsRaceModifier),
        { { "Type", "Type", 100 }, { "Modifier", "Modifier", 100 }, { "Desc", "Desc", 200 } }));

    butCopy = addButton(QStringLiteral("Copy"), "butCopy");
    connect(butCopy, &QPushButton::clicked, this, &TformRace::butCopyClick);
    ApplyDeveloperMode();
}

TformRace::~TformRace()
{
    if (formRace == this)
        formRace = nullptr;
}

// Lays out 18 label and edit pairs, six to a row: index i goes to row i/6 at columns 2*(i%6) and
// the next one. For example, index 7, the race level, lands in row 1 at columns 2 and 3. The
// picture fills column 12 across rows 0 to 2.
QWidget *TformRace::makeHeader()
{
    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("panHeader"));
    auto *grid = new QGridLayout(header);
    grid->setContentsMargins(6, 2, 6, 2);
    TDataSource *race = MainSource();
    struct Edit
    {
        const char *field;
        const char *caption;
    };
    const Edit edits[] = { { "Name", "Name" }, { "AC", "AC" }, { "hd", "HD" }, { "Speed", "Speed" },
        { "Speed_base", "Speed Base" }, { "SavesGood", "Saves Good" }, { "Size_base", "Size" },
        { "Level", "Race Level" }, { "CR", "CR" }, { "str_base", "Str" }, { "dex_base", "Dex" },
        { "con_base", "Con" }, { "Intel_base", "Int" }, { "wis_base", "Wis" }, { "cha_base", "Cha" },
        { "Str_adj", "Str Adj" }, { "Dex_adj", "Dex Adj" }, { "Con_adj", "Con Adj" } };
    int index = 0;
    for (const Edit &each : edits) {
        const QString name = QStringLiteral("ed") + QLatin1String(each.field);
        // The CR field alone gets a ChallengeRatingEdit; every other field gets a plain TDBEdit.
        TDBEdit *edit = qstrcmp(each.field, "CR") == 0
            ? Controls::bound<ChallengeRatingEdit>(header, name, race, QLatin1String(each.field))
            : Controls::bound<TDBEdit>(header, name, race, QLatin1String(each.field));
        const int row = index / 6;
        const int column = 2 * (index % 6);
        grid->addWidget(new QLabel(QLatin1String(each.caption), header), row, column);
        grid->addWidget(edit, row, column + 1);
        ++index;
    }
    // Rounds up to the first row after the edits. With 18 edits, (18+5)/6 is 3, so the type lookup
    // (columns 1 to 2), the two checks (columns 3 and 4) and the Load and Clear buttons (columns
    // 10 and 11) all go in row 3.
    const int row = (index + 5) / 6;
    grid->addWidget(new QLabel(QStringLiteral("Type"), header), row, 0);
    // The type list is keyed and shown by Name, so TypeDef stores the type's name rather than an
    // ID.
    grid->addWidget(
        lookup(header, "cmbTypeDef", race, "TypeDef", sharedOr(&TdmAccessDb::dsRaceType), "Name", "Name"),
        row, 1, 1, 2);
    const std::pair<const char *, const char *> checks[]
        = { { "IsCharacterRace", "Player Race" }, { "IsTemplate", "Template" } };
    int column = 3;
    for (const auto &[field, caption] : checks) {
        auto *check = Controls::bound<TDBCheckBox>(
            header, QStringLiteral("chk") + QLatin1String(field), race, QLatin1String(field));
        check->setText(QLatin1String(caption));
        grid->addWidget(check, row, column++);
    }
    imgPic = Controls::bound<TDBImage>(header, QStringLiteral("imgPic"), race, QStringLiteral("Pic"));
    imgPic->setFixedSize(96, 96);
    grid->addWidget(imgPic, 0, 12, 3, 1);
    butLoadPic = Controls::button(QStringLiteral("Load"), "butLoadPic", header);
    butClearPic = Controls::button(QStringLiteral("Clear"), "butClearPic", header);
    grid->addWidget(butLoadPic, row, 10);
    grid->addWidget(butClearPic, row, 11);
    connect(butLoadPic, &QPushButton::clicked, this, &TformRace::butLoadPicClick);
    connect(butClearPic, &QPushButton::clicked, this, &TformRace::butClearPicClick);
    return header;
}

// AdvanceToRace stores a race ID picked from the race lookup, while FavouredClass stores a class
// name. The stretch on row 4 keeps the controls at the top of the page.
QWidget *TformRace::makeAdvancePage()
{
    TDataSource *race = MainSource();
    auto *page = new QWidget(pages);
    page->setObjectName(QStringLiteral("tabAdvance"));
    auto *grid = new QGridLayout(page);
    auto *advanceClass = Controls::bound<TDBCheckBox>(
        page, QStringLiteral("chkAdvanceClass"), race, QStringLiteral("AdvanceClass"));
    advanceClass->setText(QStringLiteral("Class Level Advancement"));
    auto *advanceRace = Controls::bound<TDBCheckBox>(
        page, QStringLiteral("chkAdvanceRace"), race, QStringLiteral("AdvanceRace"));
    advanceRace->setText(QStringLiteral("Race Level Advancement"));
    grid->addWidget(advanceClass, 0, 0, 1, 3);
    grid->addWidget(advanceRace, 1, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Advance To Race"), page), 2, 0);
    grid->addWidget(lookup(page, "cmbAdvanceToRace", race, "AdvanceToRace",
                        sharedOr(&TdmAccessDb::dsRaceLookup), "ID", "Name"),
        2, 1);
    butClearAdvance = Controls::button(QStringLiteral("Clear Racial advancement"), "butClearAdvance", page);
    grid->addWidget(butClearAdvance, 2, 2);
    grid->addWidget(new QLabel(QStringLiteral("Favoured Class"), page), 3, 0);
    grid->addWidget(lookup(page, "cmbFavouredClass", race, "FavouredClass",
                        sharedOr(&TdmAccessDb::dsClassLookup), "name", "name"),
        3, 1);
    butClearFavoured = Controls::button(QStringLiteral("Clear Favoured Class"), "butClearFavoured", page);
    grid->addWidget(butClearFavoured, 3, 2);
    grid->setRowStretch(4, 1);
    connect(butClearAdvance, &QPushButton::clicked, this, &TformRace::butClearAdvanceClick);
    connect(butClearFavoured, &QPushButton::clicked, this, &TformRace::butClearFavouredClick);
    return page;
}

// Two navigator and grid pairs, attacks above weapons, linked by bindAttackNavigators, which keeps
// an attack that has no weapon. Column 2 of each grid is drawn as a check box. Below them, the
// melee and BAB edits on the race row are labelled by their raw field names.
QWidget *TformRace::makeAttacksPage()
{
    TDataSource *race = MainSource();
    TDataSource *attacks = sharedOr(&TdmAccessDb::dsRaceAttacks);
    TDataSource *weapons = sharedOr(&TdmAccessDb::dsRaceAttackWeapons);
    auto *page = new QWidget(pages);
    page->setObjectName(QStringLiteral("tabAttacks"));
    auto *layout = new QVBoxLayout(page);
    navAttacks = new TDBNavigator(page);
    navAttacks->setObjectName(QStringLiteral("navAttacks"));
    navAttacks->SetDataSource(attacks);
    layout->addWidget(navAttacks);
    QorDBgrid *attackGrid = Controls::grid(page, "gridAttacks", attacks,
        { { "Desc", "Attack", 180 }, { "NaturalAttack", "Natural", 60 }, { "ShieldID", "Shield", 60 },
            { "Style", "Style", 100 } });
    attackGrid->Col(2)->SetControlType(TtsControlType::ctCheck);
    layout->addWidget(attackGrid, 1);
    navWeapons = new TDBNavigator(page);
    navWeapons->setObjectName(QStringLiteral("navWeapons"));
    navWeapons->SetDataSource(weapons);
    CreatureScreenLinks::bindAttackNavigators(
        navAttacks, navWeapons, CreatureScreenLinks::AttackWithoutWeapon::Kept);
    layout->addWidget(navWeapons);
    QorDBgrid *weaponGrid = Controls::grid(page, "gridWeapons", weapons,
        { { "WeapName", "Weapon", 160 }, { "OffHand", "Off Hand", 60 }, { "NumRepeat", "Repeat", 60 },
            { "Damage", "Damage", 100 } });
    weaponGrid->Col(2)->SetControlType(TtsControlType::ctCheck);
    layout->addWidget(weaponGrid, 1);
    auto *melee = new QHBoxLayout;
    for (const char *field : { "Melee_1", "Melee_2", "Melee_3", "Melee_4", "BAB_num" }) {
        melee->addWidget(new QLabel(QLatin1String(field), page));
        melee->addWidget(Controls::bound<TDBEdit>(
            page, QStringLiteral("ed") + QLatin1String(field), race, QLatin1String(field)));
    }
    layout->addLayout(melee);
    return page;
}

void TformRace::butLoadPicClick()
{
    // The dialog opens before the row checks; a cancelled dialog gives an empty name and nothing
    // changes.
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Load Picture"), QString(),
        QStringLiteral("Pictures (*.bmp *.png *.jpg *.jpeg *.gif)"));
    TDataSet *race = MainSource() ? MainSource()->DataSet() : nullptr;
    if (file.isEmpty() || !race || !race->Active() || race->IsEmpty())
        return;
    DataSetAction::run([&] {
        DbEnsureEditable editable(race);
        // The image is loaded through the bound image control while the row is in edit, so the
        // picture goes into the Pic field.
        imgPic->LoadFromFile(file);
    });
}

void TformRace::butClearPicClick()
{
    clearRaceField("Pic", QVariant());
}

// An invalid QVariant clears the field to null, as for Pic. Any valid value is written as it
// stands: AdvanceToRace gets 0, and FavouredClass gets an empty string rather than null, because a
// QVariant that holds an empty QString is still valid.
void TformRace::clearRaceField(const char *field, const QVariant &value)
{
    TDataSet *race = MainSource() ? MainSource()->DataSet() : nullptr;
    if (!race || !race->Active() || race->IsEmpty())
        return;
    DataSetAction::run([&] {
        DbEnsureEditable editable(race);
        if (value.isValid())
            race->FieldByName(QLatin1String(field))->SetValue(value);
        else
            race->FieldByName(QLatin1String(field))->Clear();
    });
}

void TformRace::butClearAdvanceClick()
{
    clearRaceField("AdvanceToRace", 0);
}

void TformRace::butClearFavouredClick()
{
    clearRaceField("FavouredClass", QString());
}

void TformRace::AbilityInserted()
{
    TDataSource *source = sharedOr(&TdmAccessDb::dsRaceAb);
    TDataSet *abilities = source ? source->DataSet() : nullptr;
    // Acts only while the ability set is inserting, which is the state the navigator's insert left
    // it in.
    if (!abilities || abilities->State() != TDataSetState::dsInsert)
        return;
    // The window returns the chosen ability's ID; -1 stands in when there is no manager.
    const int chosen = manager ? manager->SelectAbility(source, true) : -1;
    // The state is checked again because the window may already have posted or cancelled the row.
    if (abilities->State() != TDataSetState::dsInsert)
        return;
    // Only a positive ID is stored in Ab_ID and posted; 0 or -1 cancels the new row.
    if (chosen > 0) {
        abilities->FieldByName(QStringLiteral("Ab_ID"))->SetAsInteger(chosen);
        abilities->Post();
    } else {
        abilities->Cancel();
    }
}

void TformRace::butViewAbilityClick()
{
    // The same ability window, opened with false for the current ability; its result is ignored.
    if (manager)
        manager->SelectAbility(sharedOr(&TdmAccessDb::dsRaceAb), false);
}

void TformRace::butCopyClick()
{
    // Nothing is copied unless the question is confirmed.
    if (!Confirm(QStringLiteral("Copy Current Race")))
        return;
    DataSetAction::run([] { RaceCopy::CopyCurrent(); });
}
