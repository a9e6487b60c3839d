/*
 * Advances a creature. The window shows its header figures and three pages that list every class,
 * feat and skill of the rules beside the creature's own class, feat and skill rows. fillLists
 * builds the lists once, along with a requirement script covering all classes and feats; the
 * refresh buttons run that script and colour each row by whether the creature qualifies, already
 * has the entry or has it as a class skill. Data-change handlers and user actions mostly just set
 * the ClassesDirty, FeatsDirty, SkillsDirty and PointsDirty flags, or queue a skill in
 * PendingSkillID. A 100 ms timer does the queued work once neither the creature nor its class rows
 * are being edited. Adding levels, feats and skill points goes through CharacterAdvancement and
 * then recalculates the creature.
 */
#include "qordesk/creatures/screens/TformLevelUp.h"

#include "qordesk/creatures/CharacterAdvancement.h"
#include "qordesk/creatures/ClassSkillText.h"
#include "qordesk/creatures/RequirementScript.h"
#include "qordesk/creatures/StringsManager.h"
#include "qordesk/creatures/VarManager.h"
#include "qordesk/creatures/screens/CreatureScreenControls.h"
#include "qordesk/creatures/screens/SheetControls.h"
#include "qordesk/creatures/screens/TformAbilityScores.h"
#include "qordesk/creatures/screens/TformAddLevel.h"

#include "platform/db/TField.h"
#include "platform/sys/Dialogs.h"
#include "platform/ui/DataSetAction.h"
#include "platform/ui/TDBCheckBox.h"
#include "platform/ui/TDBEdit.h"
#include "platform/ui/TDBMemo.h"
#include "platform/ui/TDBText.h"
#include "platform/ui/WidgetDialogs.h"
#include "platform/ui/WindowKeeper.h"
#include "qordesk/core/data/DbEnsureEditable.h"
#include "qordesk/core/data/KeepPosition.h"
#include "qordesk/core/records/CreatureRecords.h"
#include "qordesk/core/records/RecalcQueue.h"
#include "qordesk/core/services/QORmanager.h"
#include "qordesk/shell/ScreenService.h"
#include "qorparts/QORtoolbar.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

TformLevelUp *formLevelUp = nullptr;

namespace {

using SheetControls::bound;
// Lime marks feat status 1, skill kind 0, a sub-skill box that is enabled and unspent ability
// points. Red marks an unmet class requirement, feat status 2, skill kind 2 or more and overspent
// points. Grey marks feat status 3.
const QColor lime(0, 255, 0);
const QColor red(255, 0, 0);
const QColor grey(128, 128, 128);

QColor windowColour()
{
    return QColor(Qt::white);
}

// Looks up a field by a Latin-1 name; the data set must not be null.
TField *field(TDataSet *dataSet, const char *name)
{
    return dataSet->FieldByName(QLatin1String(name));
}

TDataSource *shared(TDataSource *TdmAccessDb::*member)
{
    // Null when the access data module does not exist.
    return dmAccessDb ? dmAccessDb->*member : nullptr;
}

QTableWidget *choiceList(QWidget *parent, const char *name, const QString &heading)
{
    // The table has one column more than colMultiples, but only the first two carry headings.
    auto *grid = new QTableWidget(0, TformLevelUp::colMultiples + 1, parent);
    grid->setObjectName(QLatin1String(name));
    grid->setHorizontalHeaderLabels({ heading, QStringLiteral("Desc") });
    // Columns colRequirement through colMultiples hold per-row data, such as requirement results,
    // IDs, statuses and the multiples flag. The refreshes and buttons read this data, but the user
    // never sees it.
    for (int column = TformLevelUp::colRequirement; column <= TformLevelUp::colMultiples; ++column)
        grid->setColumnHidden(column, true);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    grid->setWordWrap(false);
    grid->horizontalHeader()->setSectionResizeMode(TformLevelUp::colDesc, QHeaderView::Stretch);
    grid->setColumnWidth(0, 180);
    return grid;
}

void setCell(QTableWidget *grid, int row, int column, const QVariant &value)
{
    // A fresh item is created each time, so a rewritten cell loses its old background. The
    // refreshes therefore colour a row after setting its cells.
    grid->setItem(row, column, new QTableWidgetItem(value.toString()));
}

QString cell(const QTableWidget *grid, int row, int column)
{
    const QTableWidgetItem *item = grid->item(row, column);
    return item ? item->text() : QString();
}

void colourRow(QTableWidget *grid, int row, const QColor &colour)
{
    // Only the two visible columns are coloured.
    for (int column = 0; column < 2; ++column)
        if (QTableWidgetItem *item = grid->item(row, column))
            item->setBackground(colour);
}

QColor rowColour(const QTableWidget *grid, int row)
{
    const QTableWidgetItem *item = grid->item(row, 0);
    // The selection edits take their colour from the row's first cell; a missing cell gives white.
    return item ? item->background().color() : windowColour();
}

void colourEdit(QWidget *edit, const QColor &colour)
{
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, colour);
    // A field shown as text (the points spent) fills its background from the window colour, not the base.
    if (qobject_cast<QLabel *>(edit))
        palette.setColor(QPalette::Window, colour);
    edit->setPalette(palette);
    edit->setAutoFillBackground(true);
}

bool browsing(TDataSet *dataSet)
{
    // An inactive data set also counts as browsing, so a closed table does not hold the timer
    // back.
    return dataSet->State() == TDataSetState::dsBrowse || dataSet->State() == TDataSetState::dsInactive;
}

} // namespace

TformLevelUp *ShowLevelUp()
{
    // Null when the screen service returns no TformLevelUp.
    return qobject_cast<TformLevelUp *>(
        ScreenService::ShowScreen(QStringLiteral("TformLevelUp"), true, true));
}

TformLevelUp::TformLevelUp(QWidget *parent)
    : QWidget(parent)
{
    formLevelUp = this;
    setObjectName(QStringLiteral("formLevelUp"));
    setWindowTitle(QStringLiteral("Level Up"));
    resize(900, 620);
    // The window has its own sources on the creature, class-row and skill-row tables, each built
    // with a null table when dmDb is missing.
    dsCreat = CreatureScreenControls::source(this, "dsCreat", dmDb ? dmDb->tabBeing : nullptr);
    dsCreatClass
        = CreatureScreenControls::source(this, "dsCreatClass", dmDb ? dmDb->tabCharClasses : nullptr);
    dsCreatSkills
        = CreatureScreenControls::source(this, "dsCreatSkills", dmDb ? dmDb->tabCreat_Skills : nullptr);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    tbLevelUp = new QORtoolbar(this);
    tbLevelUp->setObjectName(QStringLiteral("tbLevelUp"));
    for (const char *caption : { "Close", "Help:tutorial/MntCreature.html" })
        tbLevelUp->addButton(QLatin1String(caption));
    tbLevelUp->SetDocked(true);
    layout->addWidget(tbLevelUp);

    TDataSource *being = shared(&TdmAccessDb::dsBeing);
    auto *header = new QGridLayout;
    header->setContentsMargins(6, 0, 6, 0);
    // Twelve fields, six to a row. The empty caption leaves the check box's own text as the only
    // label of that field.
    const QList<std::pair<const char *, const char *>> headerFields { { "Name", "Name" },
        { "RaceDesc", "Race" }, { "SubRace", "SubRace" }, { "Templates", "Templates" }, { "Level", "Level" },
        { "LevelEarned", "Earned" }, { "Xp", "Xp" }, { "IsPureCharacter", "" },
        { "Feats_earned", "Feats Earned" }, { "Feats_spent", "Feats Spent" },
        { "Ability_pts_earned", "Ability Pts Earned" }, { "Ability_pts_total", "Ability Pts Spent" } };
    // Each field takes a label row and a value row. For example, at 7 ("Feats_earned") puts its
    // label at row 2, column 1 (7 / 6 * 2 and 7 % 6), and its field at row 3, column 1.
    constexpr int perRow = 6;
    int at = 0;
    for (const auto &[name, caption] : headerFields) {
        header->addWidget(new QLabel(QLatin1String(caption), this), at / perRow * 2, at % perRow);
        QWidget *shown = nullptr;
        if (QByteArray(name) == "Templates") {
            auto *memo = bound<TDBMemo>(this, QStringLiteral("memTemplates"), being, QLatin1String(name));
            memo->setReadOnly(true);
            memo->setMaximumSize(220, 40);
            shown = memo;
        } else if (QByteArray(name) == "IsPureCharacter") {
            auto *check
                = bound<TDBCheckBox>(this, QStringLiteral("chkPureCharacter"), being, QLatin1String(name));
            check->setText(QStringLiteral("Player Char"));
            check->SetValueChecked(QStringLiteral("True"));
            check->SetValueUnchecked(QStringLiteral("False"));
            shown = check;
        } else if (QByteArray(name).startsWith("Ability_pts")) {
            // The ability points are typed in; a change recolours the spent points.
            auto *edit = bound<TDBEdit>(this,
                QByteArray(name) == "Ability_pts_total" ? QStringLiteral("abSpent")
                                                        : QStringLiteral("abEarned"),
                being, QLatin1String(name));
            // textEdited fires only when the user types, not when the bound record changes the
            // text. The timer then recolours the spent points.
            connect(edit, &QLineEdit::textEdited, this, [this] { PointsDirty = true; });
            edit->setMaximumWidth(80);
            shown = edit;
            // Only the spent total is coloured, compared against the earned points.
            if (QByteArray(name) == "Ability_pts_total")
                abSpent = shown;
        } else {
            shown = bound<TDBText>(
                this, QStringLiteral("txt") + QLatin1String(name), being, QLatin1String(name));
        }
        header->addWidget(shown, at / perRow * 2 + 1, at % perRow);
        ++at;
    }
    layout->addLayout(header);

    page = new QTabWidget(this);
    page->setObjectName(QStringLiteral("page"));
    page->addTab(makeClassPage(), QStringLiteral("Classes"));
    page->addTab(makeFeatPage(), QStringLiteral("Feats"));
    page->addTab(makeSkillPage(), QStringLiteral("Skills"));
    layout->addWidget(page, 1);

    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(6, 0, 6, 6);
    butAbilities = SheetControls::button(this, "butAbilities", QStringLiteral("Modify/View Abilities"));
    butTemplate = SheetControls::button(this, "butTemplate", QStringLiteral("Template"));
    auto *reports = SheetControls::button(this, "butReports", QStringLiteral("Reports"));
    auto *modifiers = SheetControls::button(this, "butModifiers", QStringLiteral("Modifiers"));
    bottom->addWidget(reports);
    bottom->addWidget(modifiers);
    connect(reports, &QPushButton::clicked, this, [] {
        if (manager)
            manager->ExecuteCommand(QStringLiteral("CreatureReports"));
    });
    connect(modifiers, &QPushButton::clicked, this, [] {
        if (manager)
            manager->ExecuteCommand(QStringLiteral("CreatureModifiers"));
    });
    chkStayOnTop = new QCheckBox(QStringLiteral("Stay On Top"), this);
    chkStayOnTop->setObjectName(QStringLiteral("chkStayOnTop"));
    bottom->addWidget(butAbilities);
    bottom->addWidget(butTemplate);
    bottom->addStretch();
    bottom->addWidget(chkStayOnTop);
    layout->addLayout(bottom);

    connect(butAbilities, &QPushButton::clicked, this, [] { TformAbilityScores::Execute(); });
    connect(butTemplate, &QPushButton::clicked, this, [] { ShowCreatureTemplates(); });
    WindowKeeper::bindStaysOnTopBox(*this, *chkStayOnTop);
    chkStayOnTop->setVisible(isWindow());
    connect(page, &QTabWidget::currentChanged, this, [this] {
        // Every list is marked for a redraw at the next tick. A class row still in edit is posted
        // first, because the timer waits until the class rows are browsing.
        ClassesDirty = FeatsDirty = SkillsDirty = true;
        if (dmDb && dmDb->tabCharClasses->State() == TDataSetState::dsEdit)
            DataSetAction::run([] { dmDb->tabCharClasses->Post(); });
        RefreshQueueEntry();
    });

    if (dsCreat)
        dsCreat->SetOnDataChange([this](TDataSource *, TField *) { dsCreatDataChange(); });
    if (dsCreatClass)
        dsCreatClass->SetOnDataChange([this](TDataSource *, TField *) { dsCreatClassDataChange(); });

    // The lists are filled first. The creature's data change then sets the dirty flags and queues
    // a skill for the first tick.
    fillLists();
    dsCreatDataChange();
    // All refreshing runs from this timer, in timerTimer.
    timer = new QTimer(this);
    timer->setObjectName(QStringLiteral("timer"));
    timer->setInterval(100);
    connect(timer, &QTimer::timeout, this, &TformLevelUp::timerTimer);
    timer->start();
    // A class row of the creature posted or deleted anywhere redraws the class list at the next tick.
    if (dmDb)
        dmDb->Creatures().classesDirty = [this] { ClassesDirty = true; };
}

TformLevelUp::~TformLevelUp()
{
    // The handlers are detached, so the sources cannot call into a destroyed window.
    if (dsCreat)
        dsCreat->SetOnDataChange({});
    if (dsCreatClass)
        dsCreatClass->SetOnDataChange({});
    // Only the registered window clears the global and the class callback, so a newer window keeps
    // both.
    if (formLevelUp == this) {
        formLevelUp = nullptr;
        if (dmDb)
            dmDb->Creatures().classesDirty = nullptr;
    }
}

QWidget *TformLevelUp::makeClassPage()
{
    auto *tab = new QWidget(this);
    tab->setObjectName(QStringLiteral("tabClasses"));
    auto *layout = new QHBoxLayout(tab);
    auto *left = new QVBoxLayout;
    grdClass = choiceList(tab, "grdClass", QStringLiteral("Class"));
    left->addWidget(grdClass, 1);
    edClassSelect = new QLineEdit(tab);
    edClassSelect->setObjectName(QStringLiteral("edClassSelect"));
    edClassSelect->setReadOnly(true);
    left->addWidget(edClassSelect);
    auto *levels = new QHBoxLayout;
    edNumLevels = new QSpinBox(tab);
    edNumLevels->setObjectName(QStringLiteral("edNumLevels"));
    // One addition adds from 1 to 20 levels.
    edNumLevels->setRange(1, 20);
    edNumLevels->setValue(1);
    butLevelAdd = SheetControls::button(tab, "butLevelAdd", QStringLiteral("Add Class Level(s)"));
    butRaceAdd = SheetControls::button(tab, "butRaceAdd", QStringLiteral("Add Race HD"));
    butClassRefresh = SheetControls::button(tab, "butClassRefresh", QStringLiteral("Refresh"));
    levels->addWidget(new QLabel(QStringLiteral("Levels"), tab));
    levels->addWidget(edNumLevels);
    levels->addWidget(butLevelAdd);
    levels->addWidget(butRaceAdd);
    levels->addWidget(butClassRefresh);
    left->addLayout(levels);
    layout->addLayout(left, 1);

    auto *right = new QVBoxLayout;
    gridCreatClasses = SheetControls::grid(tab, "gridCreatClasses", dsCreatClass,
        { { "Class_ID", "Class" }, { "Level", "Level" }, { "level_base", "Base" },
            { "Skill_pts_earned", "Skill Pts" }, { "Skill_pts_spent", "Spent" } },
        true);
    right->addWidget(gridCreatClasses, 1);
    auto *sub = new QHBoxLayout;
    sub->addWidget(new QLabel(QStringLiteral("SubClasses"), tab));
    sub->addWidget(
        bound<TDBEdit>(tab, QStringLiteral("dbSubClasses"), dsCreatClass, QStringLiteral("SubClasses")), 1);
    butSubClasses = SheetControls::button(tab, "butSubClasses", QStringLiteral("SubClasses"));
    sub->addWidget(butSubClasses);
    // Moves through the creature's class rows.
    for (const int step : { -1, 1 }) {
        auto *arrow = new QToolButton(tab);
        arrow->setObjectName(step < 0 ? QStringLiteral("updnClassUp") : QStringLiteral("updnClassDown"));
        arrow->setArrowType(step < 0 ? Qt::UpArrow : Qt::DownArrow);
        sub->addWidget(arrow);
        connect(arrow, &QToolButton::clicked, this, [step] {
            // Moving the class table also moves the class grid and the bound SubClasses and points
            // fields, which show its current row.
            if (dmDb && dmDb->tabCharClasses->Active())
                DataSetAction::run([step] { dmDb->tabCharClasses->MoveBy(step); });
        });
    }
    right->addLayout(sub);
    layout->addLayout(right, 1);

    connect(grdClass, &QTableWidget::currentCellChanged, this, &TformLevelUp::grdClassRowChanged);
    connect(butLevelAdd, &QPushButton::clicked, this, [this] { butLevelAddClick(true); });
    connect(butRaceAdd, &QPushButton::clicked, this, [this] { butLevelAddClick(false); });
    connect(butClassRefresh, &QPushButton::clicked, this, &TformLevelUp::butClassRefreshClick);
    // The sub-classes are set by the rule script, not by this window.
    connect(butSubClasses, &QPushButton::clicked, this, [] {
        if (manager)
            manager->RunScript(QStringLiteral("g_setSubClasses();"));
    });
    connect(grdClass, &QTableWidget::cellDoubleClicked, this, [this](int row) {
        if (manager)
            manager->ShowRecordOnScreen(
                QStringLiteral("Classes:Name:TformClasses"), cell(grdClass, row, colName));
    });
    return tab;
}

QWidget *TformLevelUp::makeFeatPage()
{
    auto *tab = new QWidget(this);
    tab->setObjectName(QStringLiteral("tabFeats"));
    auto *layout = new QHBoxLayout(tab);
    auto *left = new QVBoxLayout;
    grdFeats = choiceList(tab, "grdFeats", QStringLiteral("Feat"));
    left->addWidget(grdFeats, 1);
    edFeatSelect = new QLineEdit(tab);
    edFeatSelect->setObjectName(QStringLiteral("edFeatSelect"));
    edFeatSelect->setReadOnly(true);
    left->addWidget(edFeatSelect);
    auto *add = new QHBoxLayout;
    cmbSubFeat = new QComboBox(tab);
    cmbSubFeat->setObjectName(QStringLiteral("cmbSubFeat"));
    cmbSubFeat->setEditable(true);
    cmbSubFeat->setEnabled(false);
    butFeatAdd = SheetControls::button(tab, "butFeatAdd", QStringLiteral("Add Feat"));
    butFeatRefresh = SheetControls::button(tab, "butFeatRefresh", QStringLiteral("Refresh"));
    add->addWidget(cmbSubFeat, 1);
    add->addWidget(butFeatAdd);
    add->addWidget(butFeatRefresh);
    left->addLayout(add);
    layout->addLayout(left, 1);

    auto *right = new QVBoxLayout;
    // Shows the creature's feat rows through the shared access source.
    grdCreatFeats = SheetControls::grid(tab, "grdCreatFeats", shared(&TdmAccessDb::dsCreat_Feats),
        { { "FeatName", "Feat" }, { "SubType", "SubType" }, { "From", "From" } }, true);
    right->addWidget(grdCreatFeats, 1);
    auto *del = SheetControls::button(tab, "butDeleteFeat", QStringLiteral("Delete"));
    right->addWidget(del);
    layout->addLayout(right, 1);

    connect(grdFeats, &QTableWidget::currentCellChanged, this, &TformLevelUp::grdFeatsRowChanged);
    connect(butFeatAdd, &QPushButton::clicked, this, &TformLevelUp::butFeatAddClick);
    connect(butFeatRefresh, &QPushButton::clicked, this, &TformLevelUp::butFeatRefreshClick);
    connect(del, &QPushButton::clicked, this, &TformLevelUp::butDeleteFeatClick);
    connect(grdFeats, &QTableWidget::cellDoubleClicked, this, [this](int row) {
        if (manager)
            manager->ShowRecordOnScreen(
                QStringLiteral("Feats:ID:TformFeats"), cell(grdFeats, row, colID).toInt());
    });
    return tab;
}

QWidget *TformLevelUp::makeSkillPage()
{
    auto *tab = new QWidget(this);
    tab->setObjectName(QStringLiteral("tabSkills"));
    auto *layout = new QHBoxLayout(tab);
    auto *left = new QVBoxLayout;
    grdSkills = choiceList(tab, "grdSkills", QStringLiteral("Skill"));
    left->addWidget(grdSkills, 1);
    edSkillSelect = new QLineEdit(tab);
    edSkillSelect->setObjectName(QStringLiteral("edSkillSelect"));
    edSkillSelect->setReadOnly(true);
    left->addWidget(edSkillSelect);
    auto *buy = new QGridLayout;
    cmbSubSkill = new QComboBox(tab);
    cmbSubSkill->setObjectName(QStringLiteral("cmbSubSkill"));
    cmbSubSkill->setEditable(true);
    cmbSubSkill->setEnabled(false);
    edSkillRanks = new QLineEdit(tab);
    edSkillRanks->setObjectName(QStringLiteral("edSkillRanks"));
    edSkillRanks->setReadOnly(true);
    butAddPoint
        = SheetControls::button(tab, "butAddPoint", QStringLiteral("+"), QStringLiteral("Add a point"));
    butDelPoint
        = SheetControls::button(tab, "ButDelPoint", QStringLiteral("-"), QStringLiteral("Remove a point"));
    butSkillRefresh = SheetControls::button(tab, "butSkillRefresh", QStringLiteral("Refresh"));
    buy->addWidget(new QLabel(QStringLiteral("Sub-skill"), tab), 0, 0);
    buy->addWidget(cmbSubSkill, 0, 1, 1, 3);
    buy->addWidget(new QLabel(QStringLiteral("Ranks"), tab), 1, 0);
    buy->addWidget(edSkillRanks, 1, 1);
    buy->addWidget(butAddPoint, 1, 2);
    buy->addWidget(butDelPoint, 1, 3);
    buy->addWidget(butSkillRefresh, 1, 4);
    left->addLayout(buy);
    auto *points = new QHBoxLayout;
    points->addWidget(new QLabel(QStringLiteral("Class"), tab));
    points->addWidget(
        bound<TDBText>(tab, QStringLiteral("txtClass_ID"), dsCreatClass, QStringLiteral("Class_ID")), 1);
    points->addWidget(new QLabel(QStringLiteral("Earned"), tab));
    points->addWidget(bound<TDBText>(
        tab, QStringLiteral("txtSkill_pts_earned"), dsCreatClass, QStringLiteral("Skill_pts_earned")));
    points->addWidget(new QLabel(QStringLiteral("Spent"), tab));
    edPtsSpent
        = bound<TDBText>(tab, QStringLiteral("edPtsSpent"), dsCreatClass, QStringLiteral("Skill_pts_spent"));
    points->addWidget(edPtsSpent);
    left->addLayout(points);
    layout->addLayout(left, 1);

    auto *right = new QVBoxLayout;
    gridCreatSkills = SheetControls::grid(tab, "gridCreatSkills", shared(&TdmAccessDb::dsCreat_Skills),
        { { "Skill", "Skill" }, { "SubType", "SubType" }, { "RanksFull", "Ranks" }, { "FullBonus", "Bonus" },
            { "Ability", "Ability" }, { "Ranks_Inherent", "Inherent" } },
        true);
    right->addWidget(gridCreatSkills, 1);
    // A click on a creature skill row queues that skill, and the timer selects it in the skill
    // list.
    gridCreatSkills->SetOnClickCell([this](TtsCustomGrid *, int, int) { gridCreatSkillsClick(); });
    auto *del = SheetControls::button(tab, "butDeleteSkill", QStringLiteral("Delete"));
    right->addWidget(del);
    layout->addLayout(right, 1);

    // The row the user picks wins over a selection still waiting for the timer (the list's first skill
    // when the screen opened, or the row a refresh shows again).
    connect(grdSkills, &QTableWidget::currentCellChanged, this, [this] {
        // Clearing the pending ID first lets grdSkillsRowChanged queue the row the user picked.
        PendingSkillID = -1;
        grdSkillsRowChanged();
    });
    connect(cmbSubSkill, &QComboBox::currentTextChanged, this, &TformLevelUp::cmbSubSkillChange);
    connect(butAddPoint, &QPushButton::clicked, this, &TformLevelUp::butAddPointClick);
    connect(butDelPoint, &QPushButton::clicked, this, &TformLevelUp::ButDelPointClick);
    connect(butSkillRefresh, &QPushButton::clicked, this, &TformLevelUp::butSkillRefreshClick);
    connect(del, &QPushButton::clicked, this, &TformLevelUp::butDeleteSkillClick);
    connect(grdSkills, &QTableWidget::cellDoubleClicked, this, [this](int row) {
        if (manager)
            manager->ShowRecordOnScreen(
                QStringLiteral("Skills:ID:TformSkills"), cell(grdSkills, row, colID).toInt());
    });
    return tab;
}

void TformLevelUp::fillLists()
{
    RequirementScript script;
    // Without the data modules, or with the class table closed, the lists stay as they are and
    // RequirementScriptText is not set.
    if (!dmDb || !dbCreature)
        return;
    TDataSet *classes = dbCreature->tabCls;
    if (!classes->Active())
        return;
    grdClass->setRowCount(0);
    int row = 0;
    // The class, feat and skill editors show these tables: they stay on the record they show.
    {
        // KeepPosition keeps the class table on its current record through the loop below.
        const KeepPosition keep(*classes);
        for (classes->First(); !classes->Eof(); classes->Next()) {
            const QString requirement
                = RequirementScript::Expression(field(classes, "Requirements")->AsString());
            grdClass->insertRow(row);
            setCell(grdClass, row, colName, field(classes, "Name")->AsString());
            setCell(grdClass, row, colDesc, field(classes, "Desc")->AsString());
            setCell(grdClass, row, colRequirement, requirement);
            setCell(grdClass, row, colOne, 1);
            // The script numbers classes from 1, as the row index plus one. For example, the third
            // class (row 2) is added as 3, and butClassRefreshClick asks Qualifies(section, row +
            // 1) for it.
            script.AddClass(++row, requirement);
        }
    }
    TDataSet *feats = dmDb->tabFeats;
    // With the feat table closed, the script holds only the classes, and the feat and skill lists
    // are left as they were.
    if (!feats->Active()) {
        RequirementScriptText = script.Text();
        return;
    }
    script.BeginFeats();
    grdFeats->setRowCount(0);
    row = 0;
    {
        const KeepPosition keep(*feats);
        for (feats->First(); !feats->Eof(); feats->Next()) {
            const QString requirement = RequirementScript::Expression(field(feats, "ExprPreReq")->AsString());
            grdFeats->insertRow(row);
            setCell(grdFeats, row, colName, field(feats, "Name")->AsString());
            // What the feat gives says most about it in a one-line list.
            setCell(grdFeats, row, colDesc, field(feats, "Benefit")->AsString().simplified());
            setCell(grdFeats, row, colRequirement, requirement);
            setCell(grdFeats, row, colOne, 1);
            setCell(grdFeats, row, colID, field(feats, "ID")->AsInteger());
            // Status 0 holds until the feat refresh sets the real status.
            setCell(grdFeats, row, colStatus, 0);
            setCell(grdFeats, row, colMultiples, field(feats, "Multiples")->AsBoolean());
            // Feats are numbered the same way, from 1, within their own section of the script.
            script.AddFeat(++row, requirement);
        }
    }
    script.End();
    RequirementScriptText = script.Text();

    // Skills have no part in the script; their colour comes from the class skill lists in
    // butSkillRefreshClick.
    TDataSet *skills = dmDb->tabSkills;
    if (!skills->Active())
        return;
    grdSkills->setRowCount(0);
    row = 0;
    // This KeepPosition lasts to the end of the function, so the skills table returns to its
    // record after the loop.
    const KeepPosition keep(*skills);
    for (skills->First(); !skills->Eof(); skills->Next()) {
        grdSkills->insertRow(row);
        setCell(grdSkills, row, colName, field(skills, "Name")->AsString());
        setCell(grdSkills, row, colDesc, field(skills, "desc")->AsString().simplified());
        setCell(grdSkills, row, colOne, 1);
        setCell(grdSkills, row, colID, field(skills, "ID")->AsInteger());
        // Status 2 holds until a refresh; skillKind also returns 2 when no row is selected.
        setCell(grdSkills, row, colStatus, 2);
        ++row;
    }
}

bool TformLevelUp::evaluateRequirements(QString &result)
{
    // Returns false when there is no script or it fails; result is then left untouched.
    if (!manager || RequirementScriptText.isEmpty())
        return false;
    QVariant value;
    if (!manager->RunScript(RequirementScriptText, &value))
        return false;
    result = value.toString();
    return true;
}

void TformLevelUp::butClassRefreshClick()
{
    // The flag is cleared even if the script then fails, so a failing script is not rerun at every
    // tick.
    ClassesDirty = false;
    QString result;
    if (!evaluateRequirements(result))
        return;
    const QString section = RequirementScript::ClassSection(result);
    for (int row = 0; row < grdClass->rowCount(); ++row) {
        const bool qualifies = RequirementScript::Qualifies(section, row + 1);
        // The expression in the hidden column gives way to "true" or "false", which ClassQualifies
        // reads.
        setCell(grdClass, row, colRequirement, qualifies ? QStringLiteral("true") : QStringLiteral("false"));
        colourRow(grdClass, row, qualifies ? windowColour() : red);
    }
    // The selection edit takes the new colour of its row.
    grdClassRowChanged();
}

void TformLevelUp::butFeatRefreshClick()
{
    FeatsDirty = false;
    QString result;
    if (!evaluateRequirements(result))
        return;
    const QString section = RequirementScript::FeatSection(result);
    QSet<int> taken;
    TDataSet *creatureFeats = dbCreature->tabCreat_Feats;
    if (creatureFeats->Active()) {
        // The refresh makes feats added or deleted since the last look count. The cursor goes back
        // to the first row afterwards.
        creatureFeats->Refresh();
        for (creatureFeats->First(); !creatureFeats->Eof(); creatureFeats->Next())
            taken.insert(field(creatureFeats, "Feat_ID")->AsInteger());
        creatureFeats->First();
    }
    // The feats the classes give are had as well as chosen ones, though no feat row holds them.
    for (const CharacterAdvancement::GivenFeat &given : CharacterAdvancement::FeatsTheClassesGive())
        taken.insert(given.featId);
    for (int row = 0; row < grdFeats->rowCount(); ++row) {
        // The status combines "already had" with "qualifies". butFeatAddClick treats 1 as already
        // had and 2 as missing prerequisites.
        const int status = RequirementScript::FeatStatus(taken.contains(cell(grdFeats, row, colID).toInt()),
            RequirementScript::Qualifies(section, row + 1));
        setCell(grdFeats, row, colStatus, status);
        colourRow(grdFeats, row,
            status == 1       ? lime
                : status == 2 ? red
                : status == 3 ? grey
                              : windowColour());
    }
    grdFeatsRowChanged();
}

void TformLevelUp::butSkillRefreshClick()
{
    SkillsDirty = false;
    VarManager vars;
    // The class skill lists come from the class catalogue's current record, and only when the
    // creature has class rows; otherwise both lists are empty.
    if (dmDb && dmDb->tabClasses->Active() && !dmDb->tabClasses->IsEmpty()
        && !dmDb->tabCharClasses->IsEmpty())
        vars.SetText(field(dmDb->tabClasses, "Vars")->AsString());
    const QString classSkills = vars.Value(QStringLiteral("V_Class"));
    const QString crossSkills = vars.Value(QStringLiteral("V_Cross"));
    for (int row = 0; row < grdSkills->rowCount(); ++row) {
        const int kind = ClassSkillText::Kind(classSkills, crossSkills, cell(grdSkills, row, colName));
        setCell(grdSkills, row, colStatus, kind);
        // Kind 0 is lime, kind 1 is white and any other kind is red.
        colourRow(grdSkills, row, kind == 0 ? lime : kind == 1 ? windowColour() : red);
    }
    grdSkillsRowChanged();
}

void TformLevelUp::timerTimer()
{
    if (!dmDb)
        return;
    // A skill queued by grdSkillsRowChanged or gridCreatSkillsClick is shown here, at most one per
    // tick.
    if (PendingSkillID != -1) {
        // Signals are held back, so clearing and filling the box doesn't call cmbSubSkillChange;
        // it runs once at the end instead.
        cmbSubSkill->blockSignals(true);
        cmbSubSkill->clear();
        // "XYX" marks a pick from the skill list, whose sub-type is not known. It is taken from
        // the creature's row for that skill, or left empty when the creature has none.
        if (PendingSubType == QLatin1String("XYX")) {
            TDataSet *skills = dmDb->tabCreat_Skills;
            PendingSubType = skills->Active() && !skills->IsEmpty()
                    && skills->Locate(QStringLiteral("skill_id"), PendingSkillID)
                ? field(skills, "SubType")->AsString()
                : QString();
        }
        int row = 0;
        while (row < grdSkills->rowCount() && cell(grdSkills, row, colID).toInt() != PendingSkillID)
            ++row;
        if (row < grdSkills->rowCount()) {
            // Selecting without signals stops the connection in makeSkillPage from clearing
            // PendingSkillID and queuing the row again.
            grdSkills->blockSignals(true);
            grdSkills->setCurrentCell(row, colName);
            grdSkills->blockSignals(false);
            bool multiples = false;
            TTable *lookup = dmDb->tabSkillLookup;
            if (manager && manager->LocateRecord(lookup, QStringLiteral("ID"), PendingSkillID)) {
                multiples = field(lookup, "Multiples")->AsBoolean();
                // The sub-skills are the lines of the lookup's SubSkills field. CRLF and LF both
                // break lines, and blank lines are dropped.
                cmbSubSkill->addItems(
                    field(lookup, "SubSkills")
                        ->AsString()
                        .split(QRegularExpression(QStringLiteral("\r\n|\n")), Qt::SkipEmptyParts));
            }
            cmbSubSkill->setEditText(PendingSubType);
            // Only a skill marked for multiples allows a sub-skill to be chosen or typed.
            cmbSubSkill->setEnabled(multiples);
            colourEdit(cmbSubSkill, multiples ? lime : windowColour());
            colourEdit(edSkillSelect, rowColour(grdSkills, row));
            edSkillSelect->setText(cell(grdSkills, row, colName));
        }
        cmbSubSkill->blockSignals(false);
        // Cleared so the next row change or click can queue another skill.
        PendingSkillID = -1;
        cmbSubSkillChange();
    }
    // Nothing below runs while the creature or one of its class rows is being edited, so the
    // refreshes never read a half-edited record.
    if (!browsing(dmDb->tabBeing) || !browsing(dmDb->tabCharClasses))
        return;
    // The creature is recalculated at each idle tick, before the lists that depend on it are
    // redrawn.
    if (CreatureID > 0)
        DataSetAction::run([this] { RecalcQueue::Program().Recalculate(CreatureID); });
    // Each refresh marks the next list dirty (classes, then feats, then skills), so a dirty class
    // list redraws all three lists in one tick.
    if (ClassesDirty) {
        FeatsDirty = true;
        butClassRefreshClick();
    }
    if (FeatsDirty) {
        SkillsDirty = true;
        butFeatRefreshClick();
    }
    if (SkillsDirty)
        butSkillRefreshClick();
    if (PointsDirty) {
        PointsDirty = false;
        TDataSet *classes = dmDb->tabCharClasses;
        // Spent skill points turn red once they exceed the earned points; for example, 8 earned
        // and 9 spent.
        if (classes->Active() && !classes->IsEmpty())
            colourEdit(edPtsSpent,
                field(classes, "Skill_pts_earned")->AsInteger()
                        >= field(classes, "Skill_pts_spent")->AsInteger()
                    ? windowColour()
                    : red);
        TDataSet *being = dmDb->tabBeing;
        if (being->Active() && !being->IsEmpty()) {
            const int total = field(being, "Ability_pts_total")->AsInteger();
            const int earned = field(being, "Ability_pts_earned")->AsInteger();
            // Ability points are lime when the total is below the earned points, red when above
            // and white when equal. For example, 4 earned and a total of 6 gives red.
            colourEdit(abSpent, total < earned ? lime : total > earned ? red : windowColour());
        }
    }
}

void TformLevelUp::dsCreatDataChange()
{
    TDataSet *being = dmDb ? dmDb->tabBeing : nullptr;
    if (!being || !being->Active() || being->IsEmpty())
        return;
    const int id = field(being, "ID")->AsInteger();
    // If the creature is the same one, there is nothing to reset, so edits within its record don't
    // redraw the lists.
    if (id == CreatureID)
        return;
    // The class row current now is remembered, so dsCreatClassDataChange counts a change only when
    // a different class comes up.
    if (dmDb->tabCharClasses->Active() && !dmDb->tabCharClasses->IsEmpty())
        CurrentClassID = field(dmDb->tabCharClasses, "Class_ID")->AsString();
    CreatureID = id;
    ClassesDirty = FeatsDirty = SkillsDirty = true;
    // Passing false means that, with no creature skill row, the first skill of the list is queued
    // instead.
    gridCreatSkillsClick(false);
    RefreshQueueEntry();
    QPalette palette = butRaceAdd->palette();
    // The race button's text is red for a player character.
    palette.setColor(
        QPalette::ButtonText, field(being, "IsPureCharacter")->AsBoolean() ? red : QColor(Qt::black));
    butRaceAdd->setPalette(palette);
}

void TformLevelUp::dsCreatClassDataChange()
{
    TDataSet *classes = dmDb ? dmDb->tabCharClasses : nullptr;
    if (classes && classes->Active()) {
        const QString classId = classes->IsEmpty() ? QString() : field(classes, "Class_ID")->AsString();
        // Class skills depend on the class, so a different class also redraws the skills. An empty
        // class table gives an empty ID.
        if (classId != CurrentClassID) {
            CurrentClassID = classId;
            ClassesDirty = true;
            SkillsDirty = true;
            RefreshQueueEntry();
        }
    }
    // Any change of a class row may change the skill points, so they are recoloured.
    PointsDirty = true;
}

void TformLevelUp::RefreshQueueEntry()
{
    // The guard stops a nested call while the flags are being read.
    if (m_refreshingEntry)
        return;
    m_refreshingEntry = true;
    ClassesDirty = FeatsDirty = SkillsDirty = true;
    if (CreatureID > 0)
        RecalcQueue::Program().Flags(CreatureID);
    m_refreshingEntry = false;
}

bool TformLevelUp::ClassQualifies(int row) const
{
    // Any text but "false" passes, including a requirement not yet evaluated and an empty cell.
    return cell(grdClass, row, colRequirement) != QLatin1String("false");
}

int TformLevelUp::FeatStatus(int row) const
{
    // Returns 0 for an empty or non-numeric cell.
    return cell(grdFeats, row, colStatus).toInt();
}

bool TformLevelUp::SelectRow(QTableWidget *grid, const QString &name)
{
    // Selects the first row whose name matches; setCurrentCell also fires the row-change handler.
    for (int row = 0; row < grid->rowCount(); ++row)
        if (cell(grid, row, colName) == name) {
            grid->setCurrentCell(row, colName);
            return true;
        }
    return false;
}

void TformLevelUp::butLevelAddClick(bool fromClassButton)
{
    if (!dmDb || CreatureID <= 0)
        return;
    TDataSet *being = dmDb->tabBeing;
    const int row = grdClass->currentRow();
    // The race button needs no class row.
    if (fromClassButton && row < 0)
        return;
    bool proceed = true;
    // For example, Level 5 with LevelEarned 5 asks before going on.
    if (field(being, "Level")->AsInteger() >= field(being, "LevelEarned")->AsInteger())
        proceed = Dialogs::confirm(QStringLiteral("No Levels to assign (not enough XP).\nAre you sure?"));
    if (proceed && fromClassButton && !ClassQualifies(row))
        proceed = Dialogs::confirm(QStringLiteral("Requirements not met.\nAre you sure?"));
    if (proceed) {
        const QString className = fromClassButton ? cell(grdClass, row, colName) : QStringLiteral("Race");
        const CharacterAdvancement::LevelAddition addition
            = CharacterAdvancement::PrepareLevels(className, edNumLevels->value());
        // Without a hit die, nothing is added.
        if (addition.dice.isEmpty()) {
            Dialogs::warning(
                QStringLiteral("No hit die is known for \"%1\"; no level was added.").arg(className));
        } else {
            TformAddLevel dialog;
            dialog.SetDice(m_dice);
            dialog.edClass->setText(className);
            dialog.edMod->setText(QString::number(addition.constitutionBonus));
            dialog.edLevel->setText(QString::number(addition.classLevelAfter));
            dialog.edDice->setText(addition.dice);
            dialog.SetFirstCharacterLevel(addition.firstCharacterLevel);
            if (className == QLatin1String("Race")) {
                // An advanced race from PrepareLevels takes precedence over the creature's own
                // race_id.
                const int race = addition.advancedRace > 0 ? addition.advancedRace
                                                           : field(being, "race_id")->AsInteger();
                if (dmDb->tabRace->Active() && dmDb->tabRace->Locate(QStringLiteral("ID"), race))
                    dialog.SetRaceName(field(dmDb->tabRace, "Name")->AsString());
            }
            // Rolled before showing, so the hit-point field already holds a value when the dialog
            // appears.
            dialog.butRollClick();
            const DialogAnswer answer = WidgetDialogs::runModal(
                dialog, { DialogKind::Window, dialog.windowTitle(), addition.dice, dialog.edHP->text() });
            if (answer.result == DialogResult::Ok) {
                // As the dialog shows them when it closes: the user may have rolled again, or typed a roll
                // of his own, after the first roll.
                const int hitPoints = dialog.edHP->text().toInt();
                DataSetAction::run(
                    [&] { CharacterAdvancement::AddLevels(addition, hitPoints, dialog.AdvanceRace()); });
            }
        }
        // The creature is recalculated whenever the user went ahead, even if no die was known or
        // the dialog was cancelled.
        DataSetAction::run([this] { RecalcQueue::Program().Recalculate(CreatureID); });
        ClassesDirty = true;
    }
    // Posts any edit of the creature left open, whether or not a level was added.
    if (being->State() == TDataSetState::dsEdit)
        DataSetAction::run([being] { being->Post(); });
}

void TformLevelUp::butFeatAddClick()
{
    const int row = grdFeats->currentRow();
    if (!dmDb || CreatureID <= 0 || row < 0)
        return;
    const int featId = cell(grdFeats, row, colID).toInt();
    const int status = FeatStatus(row);
    // A game master may grant a feat whose prerequisites the creature lacks, once asked.
    if (status == 2 && !Dialogs::confirm(CharacterAdvancement::FeatRequirementsQuestion(featId)))
        return;
    if (status == 1 && !Dialogs::confirm(QStringLiteral("You already have this.\nAre you sure?")))
        return;
    TDataSet *being = dmDb->tabBeing;
    // For example, 3 earned and 3 spent leaves no spare feat, so the user is asked.
    if (field(being, "Feats_Earned")->AsInteger() - field(being, "Feats_Spent")->AsInteger() < 1
        && !Dialogs::confirm(QStringLiteral("No spare feats.\nAre you sure?")))
        return;
    bool added = false;
    // A failed run returns here without a message of its own; added is false when AddFeat did not
    // add the feat.
    if (!DataSetAction::run(
            [&] { added = CharacterAdvancement::AddFeat(featId, chosenSubFeat()); }))
        return;
    if (!added) {
        Dialogs::notice(QStringLiteral("Duplicate?"));
        return;
    }
    // The creature is flagged for a feats recalculation. ClassesDirty then redraws classes, feats
    // and skills at the next tick.
    DataSetAction::run([this] {
        RecalcQueue::Program().SetFlags(CreatureID, CreatModFlags::mfFeats, true);
        RecalcQueue::Program().Recalculate(CreatureID);
    });
    ClassesDirty = true;
}

QString TformLevelUp::chosenSubFeat() const
{
    // Empty when the feat has no sub-types, so leftover text in the box is never sent.
    return cmbSubFeat->isEnabled() ? cmbSubFeat->currentText().trimmed() : QString();
}

int TformLevelUp::skillKind() const
{
    const int row = grdSkills->currentRow();
    // With no current row, the kind is 2, the status fillLists gives every skill.
    return row < 0 ? 2 : cell(grdSkills, row, colStatus).toInt();
}

void TformLevelUp::butAddPointClick()
{
    const int row = grdSkills->currentRow();
    if (!dmDb || CreatureID <= 0 || row < 0 || dmDb->tabCharClasses->IsEmpty())
        return;
    const auto kind = static_cast<CharacterAdvancement::SkillKind>(skillKind());
    CharacterAdvancement::SkillSpending spent;
    if (!DataSetAction::run([&] {
            // Spends one point on the skill for the class of the current class row. The last
            // argument is 1 here and -1 in ButDelPointClick.
            spent = CharacterAdvancement::SpendSkillPoint(cell(grdSkills, row, colID).toInt(),
                cmbSubSkill->currentText(), field(dmDb->tabCharClasses, "Class_ID")->AsString(), kind, 1);
        }))
        return;
    if (!spent.done) {
        Dialogs::warning(spent.message);
        return;
    }
    // The ranks returned are shown, and the points are recoloured at the next tick.
    edSkillRanks->setText(QString::number(spent.ranks));
    PointsDirty = true;
}

void TformLevelUp::ButDelPointClick()
{
    const int row = grdSkills->currentRow();
    if (!dmDb || CreatureID <= 0 || row < 0 || dmDb->tabCharClasses->IsEmpty())
        return;
    const auto kind = static_cast<CharacterAdvancement::SkillKind>(skillKind());
    CharacterAdvancement::SkillSpending spent;
    if (!DataSetAction::run([&] {
            // Refunds one point for the same skill, sub-skill and class as butAddPointClick.
            spent = CharacterAdvancement::SpendSkillPoint(cell(grdSkills, row, colID).toInt(),
                cmbSubSkill->currentText(), field(dmDb->tabCharClasses, "Class_ID")->AsString(), kind, -1);
        }))
        return;
    if (!spent.done) {
        Dialogs::warning(spent.message);
        return;
    }
    edSkillRanks->setText(QString::number(spent.ranks));
    PointsDirty = true;
}

void TformLevelUp::grdFeatsRowChanged()
{
    // A sub-type typed or chosen for one feat must not pass to the next.
    cmbSubFeat->clear();
    cmbSubFeat->clearEditText();
    cmbSubFeat->setEnabled(false);
    const int row = grdFeats->currentRow();
    if (row < 0 || !dmDb) {
        edFeatSelect->clear();
        colourEdit(edFeatSelect, windowColour());
        return;
    }
    colourEdit(edFeatSelect, rowColour(grdFeats, row));
    edFeatSelect->setText(cell(grdFeats, row, colName));
    TTable *lookup = dmDb->tabFeatLookup;
    // The feat lookup record decides whether the feat takes a sub-type and which ones are offered.
    if (manager && manager->LocateRecord(lookup, QStringLiteral("ID"), cell(grdFeats, row, colID).toInt())) {
        cmbSubFeat->setEnabled(field(lookup, "HasSubTypes")->AsBoolean());
        VarManager vars;
        vars.SetText(field(lookup, "Vars")->AsString());
        // The offered sub-types are the lookup's V_SubTypes value, passed through StringsManager's
        // Split(":") and then cut into non-empty lines.
        cmbSubFeat->addItems(StringsManager(vars.Value(QStringLiteral("V_SubTypes")))
                                 .Split(QStringLiteral(":"))
                                 .split(u'\n', Qt::SkipEmptyParts));
    }
}

void TformLevelUp::grdClassRowChanged()
{
    const int row = grdClass->currentRow();
    if (row < 0) {
        edClassSelect->clear();
        colourEdit(edClassSelect, windowColour());
        return;
    }
    colourEdit(edClassSelect, rowColour(grdClass, row));
    edClassSelect->setText(cell(grdClass, row, colName));
}

void TformLevelUp::grdSkillsRowChanged()
{
    const int row = grdSkills->currentRow();
    // Only one skill waits at a time; a row change made while one is pending is dropped.
    if (PendingSkillID != -1 || row < 0)
        return;
    PendingSkillID = cell(grdSkills, row, colID).toInt();
    // The marker makes the timer look up the sub-type in the creature's skill rows.
    PendingSubType = QStringLiteral("XYX");
}

void TformLevelUp::gridCreatSkillsClick(bool clicked)
{
    // A skill already waiting takes precedence over the click.
    if (PendingSkillID != -1 || !dmDb)
        return;
    TDataSet *rows = dmDb->tabCreat_Skills;
    const int skill = rows->Active() && !rows->IsEmpty() ? field(rows, "skill_id")->AsInteger() : 0;
    if (skill > 0) {
        PendingSkillID = skill;
        PendingSubType = field(rows, "SubType")->AsString();
    } else if (!clicked && grdSkills->rowCount() > 0) {
        PendingSkillID = cell(grdSkills, 0, colID).toInt();
        PendingSubType.clear();
    }
}

void TformLevelUp::cmbSubSkillChange()
{
    const int row = grdSkills->currentRow();
    TDataSet *skills = dmDb ? dmDb->tabCreat_Skills : nullptr;
    // Ranks are shown only when a creature skill row matches both the current skill and the
    // sub-type in the box. Locate also moves the creature skill table to that row.
    if (row >= 0 && skills && skills->Active() && !skills->IsEmpty()
        && skills->Locate(QStringLiteral("skill_id;SubType"),
            QVariantList { cell(grdSkills, row, colID).toInt(), cmbSubSkill->currentText() })) {
        PointsDirty = true;
        edSkillRanks->setText(field(skills, "RanksFull")->AsString());
    } else {
        edSkillRanks->clear();
    }
}

void TformLevelUp::butDeleteFeatClick()
{
    TDataSet *feats = dmDb ? dmDb->tabCreat_Feats : nullptr;
    if (!feats || !feats->Active() || feats->IsEmpty())
        return;
    // Deletes the creature's current feat row once the user confirms.
    if (Dialogs::confirm(QStringLiteral("Are you sure you want to \n\rdelete this feat?")))
        DataSetAction::run([feats] { feats->Delete(); });
}

void TformLevelUp::butDeleteSkillClick()
{
    TDataSet *skills = dmDb ? dmDb->tabCreat_Skills : nullptr;
    if (!skills || !skills->Active() || skills->IsEmpty())
        return;
    // Deletes the creature's current skill row once the user confirms.
    if (Dialogs::confirm(QStringLiteral("Are you sure you want to \n\rdelete this skill?")))
        DataSetAction::run([skills] { skills->Delete(); });
}

void TformLevelUp::closeEvent(QCloseEvent *event)
{
    // None is passed by reference, and CloseScreen decides what happens to the window.
    ScreenService::CloseAction action = ScreenService::CloseAction::None;
    QWidget *self = this;
    ScreenService::CloseScreen(action, self);
    event->accept();
}

void TformLevelUp::changeEvent(QEvent *event)
{
    // Docking or undocking changes whether the widget is a top-level window; the stay-on-top box
    // is shown only when it is.
    if (event->type() == QEvent::ParentChange && chkStayOnTop)
        chkStayOnTop->setVisible(isWindow());
    QWidget::changeEvent(event);
}
