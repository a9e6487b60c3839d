/*
 * Edits a weapon's size and physical damage, which are kept as V_Size and V_DamagePhysical in the
 * item's Vars memo, together with its name, in a modal dialog bound to the caller's item data set.
 * SetSource binds the record and reads it through dsDataChange, which fills the read-only
 * "original" fields and the editable panel. Choosing a size asks the rule script for the matching
 * damage. Save writes the name and the memo back and closes with result 1. Execute snapshots the
 * record first, so that closing without saving can undo what the window changed in it.
 */
#include "qordesk/creatures/screens/TformItemSize.h"

#include "qordesk/creatures/screens/CreatureScreenControls.h"

#include "platform/db/TField.h"
#include "platform/ui/DataSetAction.h"
#include "platform/ui/TDBEdit.h"
#include "platform/ui/WidgetDialogs.h"
#include "qordesk/core/data/DbEnsureEditable.h"
#include "qordesk/core/script/ScriptLiteral.h"
#include "qordesk/core/services/QORmanager.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
using Controls = CreatureScreenControls;

// The item's fields the window shows in data-aware edits.
const QStringList &boundFields()
{
    // Order matters: the constructor binds edits to indexes 0 to 2, and Execute snapshots and
    // restores the fields in this same order.
    static const QStringList fields { QStringLiteral("Name"), QStringLiteral("TypeItem"),
        QStringLiteral("SubType") };
    return fields;
}
}

TformItemSize::TformItemSize(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("formItemSize"));
    setWindowTitle(QStringLiteral("Weapon Size"));
    ds = new TDataSource(this);
    ds->setObjectName(QStringLiteral("ds"));

    auto *layout = new QVBoxLayout(this);
    auto *item = new QFormLayout;
    edName = Controls::bound<TDBEdit>(this, QStringLiteral("edName"), ds, boundFields().at(0));
    item->addRow(QStringLiteral("Name"), edName);
    item->addRow(QStringLiteral("Type"),
        Controls::bound<TDBEdit>(this, QStringLiteral("edType"), ds, boundFields().at(1)));
    item->addRow(QStringLiteral("SubType"),
        Controls::bound<TDBEdit>(this, QStringLiteral("edSubType"), ds, boundFields().at(2)));
    edCurSize = new QLineEdit(this);
    edCurSize->setObjectName(QStringLiteral("edCurSize"));
    edCurSize->setReadOnly(true);
    item->addRow(QStringLiteral("Original Size"), edCurSize);
    edCurDamage = new QLineEdit(this);
    edCurDamage->setObjectName(QStringLiteral("edCurDamage"));
    edCurDamage->setReadOnly(true);
    item->addRow(QStringLiteral("Original Damage"), edCurDamage);
    layout->addLayout(item);

    panNew = new QWidget(this);
    panNew->setObjectName(QStringLiteral("panNew"));
    auto *fresh = new QFormLayout(panNew);
    edNewDamage = new QLineEdit(panNew);
    edNewDamage->setObjectName(QStringLiteral("edNewDamage"));
    fresh->addRow(QStringLiteral("New Damage"), edNewDamage);
    cmbSize = new QComboBox(panNew);
    cmbSize->setObjectName(QStringLiteral("cmbSize"));
    // Each size has a distinct first letter. The memo stores that letter and the damage script
    // receives it, so the letter alone names the size.
    cmbSize->addItems({ QStringLiteral("Tiny"), QStringLiteral("Diminuitive"), QStringLiteral("Small"),
        QStringLiteral("Medium"), QStringLiteral("Large"), QStringLiteral("Huge"),
        QStringLiteral("Gargantuan"), QStringLiteral("Collossal") });
    fresh->addRow(QStringLiteral("New Size"), cmbSize);
    edNewName = new QLineEdit(panNew);
    edNewName->setObjectName(QStringLiteral("edNewName"));
    fresh->addRow(QStringLiteral("New Name"), edNewName);
    butSave = Controls::button(QStringLiteral("Save"), "butSave", panNew);
    fresh->addRow(QString(), butSave);
    layout->addWidget(panNew);

    butClose = Controls::button(QStringLiteral("Close"), "butClose", this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(butClose);
    layout->addLayout(buttons);

    ds->SetOnDataChange([this](TDataSource *, TField *) { dsDataChange(); });
    connect(butSave, &QPushButton::clicked, this, &TformItemSize::butSaveClick);
    // Close ends with result 2. m_saved stays false, so Execute treats this as closing without
    // saving.
    connect(butClose, &QPushButton::clicked, this, [this] { done(2); });
    // activated fires only when the user makes a choice, so the setCurrentIndex in dsDataChange
    // never replaces the stored damage with a computed one.
    connect(cmbSize, &QComboBox::activated, this, &TformItemSize::cmbSizeChange);
}

void TformItemSize::cmbSizeChange()
{
    // The rule library knows the damage of each size; the user may still change it.
    QVariant damage;
    // The script gets the current damage, the first letter of the current size and the first
    // letter of the chosen size, each quoted by ScriptLiteral. For example, size "M" and choice
    // "Large" pass "M" and "L". With no manager, no current damage or a failed script, the new
    // damage stays as it was.
    if (!manager || edCurDamage->text().isEmpty()
        || !manager->RunScript(QStringLiteral("g_itemDamageForSize(%1, %2, %3)")
                                   .arg(ScriptLiteral::Quote(edCurDamage->text()),
                                       ScriptLiteral::Quote(edCurSize->text().left(1)),
                                       ScriptLiteral::Quote(cmbSize->currentText().left(1))),
            &damage))
        return;
    // An empty script result also leaves the damage already in the edit.
    if (!damage.toString().isEmpty())
        edNewDamage->setText(damage.toString());
}

void TformItemSize::SetSource(TDataSource *source, ItemVariables *)
{
    // A null source unbinds the window, and dsDataChange then finds no weapon, so it empties and
    // disables the panel. The variables argument is not used.
    ds->SetDataSet(source ? source->DataSet() : nullptr);
    dsDataChange();
}

int TformItemSize::Execute()
{
    TDataSet *item = ds->DataSet();
    // Only a shown record can be restored. With an inactive or empty data set nothing is
    // snapshotted, and the dialog's result is returned as it is.
    const bool shown = item && item->Active() && !item->IsEmpty();
    const QVariant id = shown ? item->FieldByName(QStringLiteral("ID"))->Value() : QVariant();
    // Whether the caller had the record in browse state decides, below, between cancelling the
    // window's edit and setting field values back.
    const bool wasBrowsing = shown && item->State() == TDataSetState::dsBrowse;
    QVariantList before;
    for (const QString &field : boundFields())
        before.append(shown ? item->FieldByName(field)->Value() : QVariant());

    m_saved = false;
    const int result = int(
        WidgetDialogs::runModal(*this, { DialogKind::Window, windowTitle(), QString(), QString() }).result);
    if (m_saved || !shown)
        return result;
    // Closed without saving: what was typed into the item's own fields goes, and an edit the window
    // started is cancelled, so the editor's next save stores nothing of it.
    for (TDBEdit *edit : findChildren<TDBEdit *>())
        edit->DataLink().Reset();
    // A closed data set, or a record with another ID, is not the record that was snapshotted, so
    // nothing is undone there.
    if (!item->Active() || item->FieldByName(QStringLiteral("ID"))->Value() != id)
        return result;
    if (wasBrowsing) {
        if (item->State() != TDataSetState::dsBrowse)
            item->Cancel();
        return result;
    }
    // The record was already being edited or inserted before the window opened. Cancel would also
    // discard the caller's own pending changes, so only the three bound fields are set back, and
    // only where they differ.
    for (int i = 0; i < boundFields().size(); ++i) {
        TField *field = item->FieldByName(boundFields().at(i));
        if (field->Value() != before.at(i))
            field->SetValue(before.at(i));
    }
    return result;
}

void TformItemSize::dsDataChange()
{
    // butSaveClick sets this while it writes, so the field changes it causes don't rebuild m_memo
    // and the edits from a half-written record.
    if (m_saving)
        return;
    TDataSet *item = ds->DataSet();
    const bool weapon = item && item->Active() && !item->IsEmpty()
        && item->FieldByName(QStringLiteral("IsWeapon"))->AsBoolean();
    if (!weapon) {
        edCurSize->clear();
        edCurDamage->clear();
        edNewName->clear();
        panNew->setEnabled(false);
        return;
    }
    // m_memo keeps the whole memo, so butSaveClick can change two values and write all the others
    // back unchanged.
    m_memo = VarsMemo(item->FieldByName(QStringLiteral("Vars"))->AsString());
    const QString size = m_memo.value(QStringLiteral("V_Size"));
    edCurSize->setText(size);
    edCurDamage->setText(m_memo.value(QStringLiteral("V_DamagePhysical")));
    edNewName->setText(item->FieldByName(QStringLiteral("Name"))->AsString());
    // Only an entry of exactly that text is chosen; a stored letter leaves the box empty.
    cmbSize->setCurrentIndex(cmbSize->findText(size, Qt::MatchExactly));
    // The new damage starts as the current one, so saving only a new name keeps the damage.
    edNewDamage->setText(edCurDamage->text());
    panNew->setEnabled(true);
}

void TformItemSize::butSaveClick()
{
    TDataSet *item = ds->DataSet();
    // panNew is enabled only when dsDataChange found a weapon, so this check also rejects anything
    // that is not a weapon.
    if (!item || !panNew->isEnabled())
        return;
    m_memo.setValue(QStringLiteral("V_DamagePhysical"), edNewDamage->text());
    // Only the first letter of the size is stored; for example, "Huge" becomes "H".
    m_memo.setValue(QStringLiteral("V_Size"), cmbSize->currentText().left(1));
    const QString name = edNewName->text();
    const QString vars = m_memo.text();
    // The record's own changes must not read the memo back while it is being written.
    m_saving = true;
    // DataSetAction::run returns false when the write failed, and the window then stays open with
    // the user's entries.
    const bool saved = DataSetAction::run([&] {
        DbEnsureEditable editable(item);
        item->FieldByName(QStringLiteral("Name"))->SetAsString(name);
        item->FieldByName(QStringLiteral("Vars"))->SetAsString(vars);
    });
    m_saving = false;
    if (!saved)
        return;
    // Marks the close as saved, so Execute leaves the written values in place. The "original"
    // fields then show what was written.
    m_saved = true;
    edCurDamage->setText(edNewDamage->text());
    edCurSize->setText(cmbSize->currentText().left(1));
    done(1);
}
