/*
 * A dialog that adds one condition to the current creature. Execute checks that there is a
 * creature, appends a row to tabBeingCond (or reuses one being inserted) and runs the dialog
 * modally. The dialog's edits are bound to that row through dsBeingCond; Add posts the row and any
 * other ending cancels it. In Standard mode a lookup of the condition definitions names the row,
 * and choosing one copies the definition's texts and ID into it. In Free Form mode a plain edit
 * names it.
 */
#include "qordesk/creatures/screens/TformAddCondition.h"

#include "qordesk/creatures/screens/CreatureScreenControls.h"

#include "platform/db/TField.h"
#include "platform/db/TTable.h"
#include "platform/ui/DataSetAction.h"
#include "platform/ui/TDBEdit.h"
#include "platform/ui/TDBMemo.h"
#include "platform/ui/WidgetDialogs.h"
#include "qordesk/core/services/QORmanager.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

using Controls = CreatureScreenControls;

// Null without dmDb; every bound control of the dialog uses this source.
TDataSource *conditionSource()
{
    return Controls::shared(&TdmAccessDb::dsBeingCond, dmDb ? dmDb->dsBeingCond : nullptr);
}

} // namespace

TformAddCondition::TformAddCondition(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("formAddCondition"));
    setWindowTitle(QStringLiteral("Add Condition"));
    resize(460, 360);
    TDataSource *conditions = conditionSource();

    auto *layout = new QVBoxLayout(this);
    auto *modes = new QHBoxLayout;
    rbStandard = new QRadioButton(QStringLiteral("Standard"), this);
    rbStandard->setObjectName(QStringLiteral("rbStandard"));
    rbStandard->setChecked(true);
    rbFreeForm = new QRadioButton(QStringLiteral("Free Form"), this);
    rbFreeForm->setObjectName(QStringLiteral("rbFreeForm"));
    modes->addWidget(rbStandard);
    modes->addWidget(rbFreeForm);
    modes->addStretch();
    layout->addLayout(modes);

    auto *name = new QHBoxLayout;
    lblName = new QLabel(this);
    lblName->setObjectName(QStringLiteral("lblName"));
    // The lookup stores and shows the definition's Name, so the row's Name matches a definition's
    // Name.
    cmbName = Controls::bound<TDBLookupComboBox>(
        this, QStringLiteral("cmbName"), conditions, QStringLiteral("Name"));
    cmbName->SetListSource(Controls::shared(&TdmAccessDb::dsConditions, dmDb ? dmDb->dsConditions : nullptr));
    cmbName->SetKeyField(QStringLiteral("Name"));
    cmbName->SetListField(QStringLiteral("Name"));
    // Bound to the same Name field as the lookup; SwitchMode shows only one of them at a time.
    edName = Controls::bound<TDBEdit>(this, QStringLiteral("edName"), conditions, QStringLiteral("Name"));
    name->addWidget(lblName);
    name->addWidget(cmbName, 1);
    name->addWidget(edName, 1);
    layout->addLayout(name);

    auto *pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("pages"));
    pages->addTab(
        Controls::bound<TDBMemo>(pages, QStringLiteral("memDesc"), conditions, QStringLiteral("Desc")),
        QStringLiteral("Desc"));
    pages->addTab(
        Controls::bound<TDBMemo>(pages, QStringLiteral("memExpr"), conditions, QStringLiteral("Expression")),
        QStringLiteral("Expr"));
    layout->addWidget(pages, 1);

    auto *buttons = new QHBoxLayout;
    butModifiers = Controls::button(QStringLiteral("Modifiers"), "butModifiers", this);
    butAdd = Controls::button(QStringLiteral("Add"), "butAdd", this);
    butCancel = Controls::button(QStringLiteral("Cancel"), "butCancel", this);
    butAdd->setDefault(true);
    buttons->addWidget(butModifiers);
    buttons->addStretch();
    buttons->addWidget(butAdd);
    buttons->addWidget(butCancel);
    layout->addLayout(buttons);

    connect(rbStandard, &QRadioButton::clicked, this, &TformAddCondition::SwitchMode);
    connect(rbFreeForm, &QRadioButton::clicked, this, &TformAddCondition::SwitchMode);
    connect(cmbName, &QComboBox::activated, this, [this] { cmbNameChoose(); });
    // The Modifiers editor works on the new row, using its Name, Expr and Desc fields.
    connect(butModifiers, &QPushButton::clicked, this, [conditions] {
        if (manager)
            manager->EditModifiers(QStringLiteral("Conditions"), conditions, QStringLiteral("Name"),
                QStringLiteral("Expr"), QStringLiteral("Desc"));
    });
    connect(butAdd, &QPushButton::clicked, this, [this] { done(int(DialogResult::Ok)); });
    connect(butCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Called once so the controls match the initial Standard mode.
    SwitchMode();
}

void TformAddCondition::SwitchMode()
{
    const bool standard = rbStandard->isChecked();
    lblName->setText(standard ? QStringLiteral("Select Condition") : QStringLiteral("Name Condition"));
    cmbName->setVisible(standard);
    edName->setVisible(!standard);
}

void TformAddCondition::cmbNameChoose()
{
    // In browse state there is no new row to fill, and a null key means nothing was chosen.
    if (!dmDb || dmDb->tabBeingCond->State() == TDataSetState::dsBrowse)
        return;
    const QVariant chosen = cmbName->KeyValue();
    if (chosen.isNull())
        return;
    DataSetAction::run([&] {
        TTable *conditions = dmDb->tabBeingCond;
        conditions->FieldByName(QStringLiteral("Name"))->SetValue(chosen);
        // The row names its definition, as one chosen in the conditions window's Select box does.
        const QVariant definition
            = dmDb->tabConditions->Lookup(QStringLiteral("Name"), chosen, QStringLiteral("ID"));
        if (!definition.isNull())
            conditions->FieldByName(QStringLiteral("SrcID"))->SetValue(definition);
        // Desc, Expression and Modifiers are each looked up by name in the definitions and copied
        // over.
        for (const char *field : { "Desc", "Expression", "Modifiers" })
            conditions->FieldByName(QLatin1String(field))
                ->SetValue(dmDb->tabConditions->Lookup(QStringLiteral("Name"), chosen, QLatin1String(field)));
    });
}

bool TformAddCondition::Execute()
{
    // A condition always belongs to a creature.
    if (!dmDb || !dmDb->tabBeingCond->Active() || !dmDb->tabBeing->Active() || dmDb->tabBeing->IsEmpty())
        return false;
    TTable *conditions = dmDb->tabBeingCond;
    // A row already being inserted is reused; otherwise a failed Append ends the run with false.
    if (conditions->State() != TDataSetState::dsInsert
        && !DataSetAction::run([conditions] { conditions->Append(); }))
        return false;
    TformAddCondition dialog;
    const DialogAnswer answer
        = WidgetDialogs::runModal(dialog, { DialogKind::Window, dialog.windowTitle(), QString(), QString() });
    bool added = false;
    // Only an OK answer posts, and a failed post leaves added false.
    if (answer.result == DialogResult::Ok)
        added = DataSetAction::run([conditions] { conditions->Post(); });
    // Whatever was not posted is dropped: no half-made condition stays behind.
    if (conditions->State() != TDataSetState::dsBrowse)
        conditions->Cancel();
    return added;
}
