/*
 * Builds the "Creature Fields" screen: a toolbar and a grid over the creature-field rows, detail
 * edits for the current row, and a row of buttons. Update copies the being table's fields into the
 * field rows through CreatureFieldsSync. Close runs through closeEvent so ScreenService can
 * dispose of the screen.
 */
#include "qordesk/creatures/screens/TformCreatureFields.h"

#include "qordesk/creatures/CreatureFieldsSync.h"
#include "qordesk/creatures/screens/CreatureScreenControls.h"

#include "platform/db/TTable.h"
#include "platform/ui/DataSetAction.h"
#include "platform/ui/TDBCheckBox.h"
#include "platform/ui/TDBComboBox.h"
#include "platform/ui/TDBEdit.h"
#include "platform/ui/TtsColumn.h"
#include "qordesk/shell/ScreenService.h"
#include "qorparts/QORtoolbar.h"
#include "qorparts/QorDBgrid.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
using Controls = CreatureScreenControls;
}

TformCreatureFields::TformCreatureFields(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("formCreatureFields"));
    setWindowTitle(QStringLiteral("Creature Fields"));
    resize(620, 480);
    // The second argument is dmDb's own being-fields source, or null when dmDb is absent;
    // Controls::shared picks between the two.
    TDataSource *fields = Controls::shared(&TdmAccessDb::dsBeingFields, dmDb ? dmDb->dsBeingFields : nullptr);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    tbFields = new QORtoolbar(this);
    tbFields->setObjectName(QStringLiteral("tbFields"));
    tbFields->addButton(QStringLiteral("Close"));
    tbFields->SetDataSource(fields);
    layout->addWidget(tbFields);

    // Each entry gives field, heading and width; Name and Core_Field also carry a flag.
    grdFields = Controls::grid(this, "grdFields", fields,
        { { "Name", "Name", 140, true }, { "Initial", "Initial", 160 },
            { "When_Calculated", "When Calc", 70 }, { "In_Use", "In Use", 60 },
            { "Core_Field", "Core", 50, true } });
    // Linking the grid lets the toolbar act on the rows this grid shows.
    tbFields->SetDataGrid(grdFields);
    layout->addWidget(grdFields, 1);

    auto *detail = new QFormLayout;
    detail->addRow(QStringLiteral("Name"),
        Controls::bound<TDBEdit>(this, QStringLiteral("edName"), fields, QStringLiteral("Name")));
    auto *when = Controls::bound<TDBComboBox>(
        this, QStringLiteral("cmbWhen"), fields, QStringLiteral("When_Calculated"));
    // The choices run from A to G in the order the calculation steps happen, with G last for
    // never.
    when->addItems({ QStringLiteral("A - Before Attributes"), QStringLiteral("B - After Attributes"),
        QStringLiteral("C - Start of Round"), QStringLiteral("D - Before Attack/Skill"),
        QStringLiteral("E - After Attack/Skill"), QStringLiteral("F - End of Round"),
        QStringLiteral("G - Never") });
    detail->addRow(QStringLiteral("When Calculated"), when);
    detail->addRow(QStringLiteral("Initializer"),
        Controls::bound<TDBEdit>(this, QStringLiteral("edInitial"), fields, QStringLiteral("Initial")));
    auto *core
        = Controls::bound<TDBCheckBox>(this, QStringLiteral("chkCore"), fields, QStringLiteral("Core_Field"));
    core->setText(QStringLiteral("Core Field"));
    detail->addRow(QString(), core);
    layout->addLayout(detail);

    auto *buttons = new QHBoxLayout;
    butUpdate = Controls::button(QStringLiteral("Update"), "butUpdate", this);
    butAdd = Controls::button(QStringLiteral("Add"), "butAdd", this);
    butRemove = Controls::button(QStringLiteral("Remove"), "butRemove", this);
    butClose = Controls::button(QStringLiteral("Close"), "butClose", this);
    for (QPushButton *each : { butUpdate, butAdd, butRemove, butClose })
        buttons->addWidget(each);
    layout->addLayout(buttons);

    connect(butUpdate, &QPushButton::clicked, this, &TformCreatureFields::butUpdateClick);
    // Close goes through QWidget::close, so closeEvent runs and ScreenService is told.
    connect(butClose, &QPushButton::clicked, this, &QWidget::close);
}

void TformCreatureFields::butUpdateClick()
{
    // dmDb is tested before either table is used; both tables must be open, otherwise the click
    // does nothing.
    if (!dmDb || !dmDb->tabBeingFields->Active() || !dmDb->tabBeing->Active())
        return;
    // The being-field rows are updated from the being table; the lambda reads dmDb again when it
    // runs.
    DataSetAction::run([] { CreatureFieldsSync::Update(*dmDb->tabBeingFields, *dmDb->tabBeing); });
}

void TformCreatureFields::closeEvent(QCloseEvent *event)
{
    // CloseScreen takes both arguments as lvalues; the event is accepted whatever it decides.
    ScreenService::CloseAction action = ScreenService::CloseAction::None;
    QWidget *self = this;
    ScreenService::CloseScreen(action, self);
    event->accept();
}
