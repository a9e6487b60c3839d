/*
 * Builds the group editor on the shared group data source. It has a header with name, map lookup,
 * encounter level and a colour swatch, plus a list page, a grid of the group's creatures and a
 * notes memo. A second data source on the same dataset repaints the swatch whenever the record or
 * a field changes. The colour button stores a packed integer in the Color field. A map picked in
 * the lookup makes the manager move the group onto that map in the configured current adventure.
 * Update runs a script. The global formGroups points at the live form and is cleared both by the
 * forget hook and by the destructor.
 */
#include "qordesk/creatures/screens/TformGroups.h"

#include "qordesk/creatures/screens/ChallengeRatingColumn.h"
#include "qordesk/creatures/screens/CreatureScreenControls.h"

#include "platform/db/TField.h"
#include "platform/sys/Dialogs.h"
#include "platform/ui/DataSetAction.h"
#include "platform/ui/TDBEdit.h"
#include "platform/ui/TDBRichEdit98.h"
#include "qordesk/core/data/DbEnsureEditable.h"
#include "qordesk/core/services/QORmanager.h"

#include <QColorDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TformGroups *formGroups = nullptr;

namespace {
using Controls = CreatureScreenControls;
}

TformGroups::TformGroups(QWidget *parent)
    : RuleTableEditor(QStringLiteral("formGroups"), QStringLiteral("Group"),
        Controls::shared(&TdmAccessDb::dsGroup, dmDb ? dmDb->dsGroup : nullptr), parent)
{
    formGroups = this;
    // Callers test formGroups for null, so the forget hook and the destructor both reset it, and
    // neither leaves it pointing at a form that is gone.
    setForget([] { formGroups = nullptr; });
    resize(640, 480);
    setDockedByDesign(false);
    addToolbarButtons({ "Close", "Dock", "Report:Groups.htm", "Help:tutorial/tutorial.html" });

    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("panHeader"));
    auto *form = new QFormLayout(header);
    form->addRow(QStringLiteral("Name"),
        Controls::bound<TDBEdit>(header, QStringLiteral("edName"), MainSource(), QStringLiteral("Name")));
    cmbMap = Controls::bound<TDBLookupComboBox>(
        header, QStringLiteral("cmbMap"), MainSource(), QStringLiteral("MapID"));
    cmbMap->SetListSource(Controls::shared(&TdmAccessDb::dsMaps, dmDb ? dmDb->dsMaps : nullptr));
    cmbMap->SetKeyField(QStringLiteral("Map_ID"));
    cmbMap->SetListField(QStringLiteral("map"));
    // QComboBox::activated fires only on a user's choice, not when the lookup follows another
    // record, so browsing through groups never moves creatures; the move itself runs inside
    // DataSetAction::run.
    connect(cmbMap, &QComboBox::activated, this, [this] { DataSetAction::run([this] { cmbMapClick(); }); });
    form->addRow(QStringLiteral("Map"), cmbMap);
    form->addRow(QStringLiteral("EL"),
        Controls::bound<TDBEdit>(header, QStringLiteral("edEL"), MainSource(), QStringLiteral("EL")));
    auto *color = new QHBoxLayout;
    txtColor = new QLabel(header);
    txtColor->setObjectName(QStringLiteral("txtColor"));
    txtColor->setMinimumSize(60, 20);
    txtColor->setAutoFillBackground(true);
    butColor = Controls::button(QStringLiteral("Color"), "butColor", header);
    color->addWidget(txtColor);
    color->addWidget(butColor);
    color->addStretch(1);
    form->addRow(QStringLiteral("Colour"), color);
    setHeader(header);

    addListPage({ { "EL", "EL", 40 }, { "Name", "Name", 180 }, { "mapName", "Map", 160 } });
    // The group's creatures are listed here, never added or deleted.
    auto *details = new QWidget(pages);
    details->setObjectName(QStringLiteral("tabDetails"));
    auto *creatures = Controls::grid(details, "gridCreatures",
        Controls::shared(&TdmAccessDb::dsGroupBeings, dmDb ? dmDb->dsGroupBeings : nullptr),
        { { "CR", "CR", 50, true }, { "Name", "Name", 220, true } });
    ChallengeRatingColumn::Install(*creatures, QStringLiteral("CR"));
    (new QVBoxLayout(details))->addWidget(creatures);
    pages->addTab(details, QStringLiteral("Details"));
    auto *notes = new QWidget(pages);
    notes->setObjectName(QStringLiteral("tabNotes"));
    (new QVBoxLayout(notes))
        ->addWidget(Controls::bound<TDBRichEdit98>(
            notes, QStringLiteral("memDesc"), MainSource(), QStringLiteral("Desc")));
    pages->addTab(notes, QStringLiteral("Notes"));

    butUpdate = addButton(QStringLiteral("Update"), "butUpdate");
    connect(butUpdate, &QPushButton::clicked, this, &TformGroups::butUpdateClick);
    connect(butColor, &QPushButton::clicked, this, &TformGroups::butColorClick);

    // A separate source on the main dataset gives this form its own data-change hook; it fires
    // when the current group or one of its fields changes, and each time the swatch is repainted.
    m_groupWatch = Controls::source(this, "dsGroupWatch", MainSource() ? MainSource()->DataSet() : nullptr);
    m_groupWatch->SetOnDataChange([this](TDataSource *, TField *) { showColor(); });
    // No data change arrives before the form is first shown, so the swatch is painted once here
    // for the record already current.
    showColor();
    ApplyDeveloperMode();
}

TformGroups::~TformGroups()
{
    // The callback captures this; it is removed before the form's members go, so a data change
    // during teardown cannot reach showColor.
    if (m_groupWatch)
        m_groupWatch->SetOnDataChange(nullptr);
    if (formGroups == this)
        formGroups = nullptr;
}

// Packs red into the lowest byte, green into the next and blue into the third: QColor(255, 128, 0)
// gives 255 | 32768 | 0 = 33023.
int TformGroups::ColorValue(const QColor &color)
{
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

// Unpacks the low three bytes, ignoring anything above them: 33023 gives red 255, green 128 and
// blue 0.
QColor TformGroups::ColorOf(int value)
{
    return QColor(value & 0xff, (value >> 8) & 0xff, (value >> 16) & 0xff);
}

// With no active, non-empty group dataset the swatch takes the form's own window colour, so it
// looks blank rather than showing black for a zero.
void TformGroups::showColor()
{
    TDataSet *groups = MainSource() ? MainSource()->DataSet() : nullptr;
    QPalette palette = txtColor->palette();
    if (groups && groups->Active() && !groups->IsEmpty())
        palette.setColor(
            QPalette::Window, ColorOf(groups->FieldByName(QStringLiteral("Color"))->AsInteger()));
    else
        palette.setColor(QPalette::Window, this->palette().color(QPalette::Window));
    txtColor->setPalette(palette);
}

void TformGroups::butColorClick()
{
    // Without a current group there is no Color field to read or write, so the button does
    // nothing.
    TDataSet *groups = MainSource() ? MainSource()->DataSet() : nullptr;
    if (!groups || !groups->Active() || groups->IsEmpty())
        return;
    const int current = groups->FieldByName(QStringLiteral("Color"))->AsInteger();
    // The request carries the stored value as text. answerOrShow either yields an answer for it or
    // runs the lambda, which shows the colour dialog seeded from that value and, on OK, reports
    // the packed value of the chosen colour. On cancel it returns its default answer untouched.
    const DialogRequest request { DialogKind::Window, QStringLiteral("Color"), QString(),
        QString::number(current) };
    const DialogAnswer answer = Dialogs::answerOrShow(request, [this, current] {
        DialogAnswer shown;
        const QColor chosen = QColorDialog::getColor(ColorOf(current), this);
        if (chosen.isValid()) {
            shown.result = DialogResult::Ok;
            shown.input = QString::number(ColorValue(chosen));
        }
        return shown;
    });
    // A result other than Ok, or an answer with no text, leaves the field as it is.
    if (answer.result != DialogResult::Ok || !answer.input)
        return;
    bool number = false;
    const int value = answer.input->toInt(&number);
    // Text that is not a whole number is dropped rather than stored as zero.
    if (!number)
        return;
    // The Color field is set inside DataSetAction::run under a DbEnsureEditable guard on the group
    // dataset.
    DataSetAction::run([&] {
        DbEnsureEditable editable(groups);
        groups->FieldByName(QStringLiteral("Color"))->SetAsInteger(value);
    });
    // The swatch is repainted from the field, so it shows the value actually stored.
    showColor();
}

void TformGroups::cmbMapClick()
{
    TDataSet *groups = MainSource() ? MainSource()->DataSet() : nullptr;
    // A move needs the manager, a current group and the config table that names the current
    // adventure; if any is missing, the choice does nothing.
    if (!manager || !groups || !groups->Active() || groups->IsEmpty() || !dmDb || !dmDb->tabConfig)
        return;
    // The map comes from the record's MapID, not from the combo's text.
    const int map = groups->FieldByName(QStringLiteral("MapID"))->AsInteger();
    const int adventure = dmDb->tabConfig->FieldByName(QStringLiteral("CurrentAdventure"))->AsInteger();
    manager->MoveGroupToMap(-1, -1, map, adventure);
}

void TformGroups::butUpdateClick()
{
    // The EL is recomputed by the script g_updateGroupEL; without a manager the button does
    // nothing.
    if (manager)
        manager->RunScript(QStringLiteral("g_updateGroupEL()"));
}
