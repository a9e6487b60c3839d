/*
 * Adds a group row and asks for its name. GenerateGroup appends to the shared group data set and
 * runs the dialog through Dialogs::answerOrShow. It writes the typed name into the row while that
 * row is still being inserted, then posts it and opens the groups screen. On any other answer the
 * appended row goes again: it is cancelled, or deleted by its ID if it was posted meanwhile. The
 * dialog itself holds only the name edit and two buttons, wired to accept and reject.
 */
#include "qordesk/creatures/screens/TformAddGroup.h"

#include "qordesk/creatures/screens/CreatureScreenControls.h"

#include "platform/db/TField.h"
#include "platform/sys/Dialogs.h"
#include "platform/ui/DataSetAction.h"
#include "qordesk/shell/ScreenService.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TformAddGroup *formAddGroup = nullptr;

namespace {
using Controls = CreatureScreenControls;

// The group data source that GenerateGroup works on; the fallback handed over is null when there
// is no database module.
TDataSource *groupSource()
{
    return Controls::shared(&TdmAccessDb::dsGroup, dmDb ? dmDb->dsGroup : nullptr);
}
} // namespace

TformAddGroup::TformAddGroup(QWidget *parent)
    : QDialog(parent)
{
    // The global points at the dialog built last; the destructor clears it only while it still
    // points here, so an older dialog's destruction leaves a newer one's pointer alone.
    formAddGroup = this;
    setObjectName(QStringLiteral("formAddGroup"));
    setWindowTitle(QStringLiteral("Add New Group"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    edName = new QLineEdit(this);
    edName->setObjectName(QStringLiteral("edName"));
    edName->setMinimumWidth(240);
    form->addRow(QStringLiteral("Group Name"), edName);
    layout->addLayout(form);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    butOk = Controls::button(QStringLiteral("Ok"), "butOk", this);
    butCancel = Controls::button(QStringLiteral("Cancel"), "butCancel", this);
    butOk->setDefault(true);
    buttons->addWidget(butOk);
    buttons->addWidget(butCancel);
    layout->addLayout(buttons);
    connect(butOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(butCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TformAddGroup::~TformAddGroup()
{
    if (formAddGroup == this)
        formAddGroup = nullptr;
}

bool TformAddGroup::GenerateGroup()
{
    TDataSource *source = groupSource();
    TDataSet *groups = source ? source->DataSet() : nullptr;
    // false when there is no open group table to append to, and then nothing is asked.
    if (!groups || !groups->Active())
        return false;
    if (!DataSetAction::run([groups] { groups->Append(); }))
        return false;
    // Read right after Append, from the row being inserted; a 0 here later means no ID is known,
    // and then nothing is deleted.
    const int newGroup = groups->FieldByName(QStringLiteral("ID"))->AsInteger();
    TformAddGroup dialog;
    const DialogRequest request { DialogKind::Window, dialog.windowTitle(), QString(), QString() };
    const DialogAnswer answer = Dialogs::answerOrShow(request, [&dialog] {
        DialogAnswer shown;
        if (dialog.exec() == QDialog::Accepted) {
            shown.result = DialogResult::Ok;
            shown.input = dialog.edName->text();
        }
        return shown;
    });
    const DialogResult result = answer.result;
    // The name goes in only while the row is still inserting; a row posted meanwhile keeps no
    // typed name.
    if (result == DialogResult::Ok && answer.input && groups->State() == TDataSetState::dsInsert)
        DataSetAction::run([&] { groups->FieldByName(QStringLiteral("Name"))->SetAsString(*answer.input); });
    if (result == DialogResult::Ok) {
        // A failed post still returns true, since a group was started, but the groups screen is
        // not opened.
        if (!DataSetAction::run([groups] {
                if (groups->State() != TDataSetState::dsBrowse)
                    groups->Post();
            }))
            return true;
        ScreenService::ShowScreen(QStringLiteral("TformGroups"), false, true);
        return true;
    }
    // Only the group appended here goes again, never one that was there before.
    DataSetAction::run([groups, newGroup] {
        if (groups->State() == TDataSetState::dsInsert)
            groups->Cancel();
        else if (newGroup != 0 && !groups->IsEmpty()
            && groups->FieldByName(QStringLiteral("ID"))->AsInteger() == newGroup)
            groups->Delete();
    });
    return true;
}
