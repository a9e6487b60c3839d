// Every data-aware check box, value list and grid check column of every window, on the starter
// campaign's rows: each shows its field's value by the field's type and stores what the field can hold.

#include "platform/db/TDataSet.h"
#include "platform/db/TField.h"
#include "platform/sys/DialogHook.h"
#include "platform/ui/DataSetTableModel.h"
#include "platform/ui/TDBCheckBox.h"
#include "platform/ui/TDBComboBox.h"
#include "platform/ui/TtsDBGrid.h"
#include "qordesk/campaign/screens/CampaignScreens.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/services/QORmanager.h"
#include "qordesk/creatures/screens/ValueListComboBox.h"
#include "qordesk/shell/ScreenService.h"
#include "qorparts/ScreenRegistry.h"
#include "tests/qordesk/creatures/screens/FirstStartProgram.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

// Creature made current for the whole suite. Every bound control below is checked against this
// creature's rows.
constexpr int fighter = 2001;

// A control is checked only when its field belongs to an open data set that has a row. Otherwise
// there is no current value to compare, and toggle could not put the rows into edit.
bool usable(const TField *field)
{
    return field && field->DataSet() && field->DataSet()->Active() && !field->DataSet()->IsEmpty();
}

// The integer and decimal field types. A check box on any of them counts a nonzero value as
// checked, and a value list on one must store texts that parse as numbers.
bool numeric(TFieldType type)
{
    using enum TFieldType;
    return type == ftInteger || type == ftSmallint || type == ftWord || type == ftAutoInc || type == ftFloat
        || type == ftCurrency;
}

// Whether a stored text is something the field's type can take.
bool fits(const TField *field, const QString &text)
{
    // Fields of any other type accept any text. For numeric ones only parsing is tested: "3" and
    // "2.5" both fit an ftInteger field, while "Yes" does not.
    if (!numeric(field->DataType()))
        return true;
    bool ok = false;
    text.toDouble(&ok);
    return ok;
}

// Labels a failure as window class and object name, such as "TformCreatures.chkactiv". The closing
// check of the test looks names up in exactly this form.
QString where(const QString &window, const QWidget *control)
{
    return window + u'.' + control->objectName();
}

class FieldTypeControlsTest : public testing::Test
{
protected:
    // Start, install and choose run in this order and only once, so every window made by the tests
    // opens on the fighter's rows. A failed start or choice stops the suite at once.
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(FirstStartProgram::Start());
        CampaignScreens::Install();
        ASSERT_TRUE(manager->SetCurrentCreature(fighter));
    }
    static void TearDownTestSuite() { FirstStartProgram::Stop(); }

    // Each registered window, made but not shown, with what it asked while being made declined.
    static QList<std::pair<QString, QWidget *>> windows()
    {
        QList<std::pair<QString, QWidget *>> made;
        // A handler that does nothing stands in while the windows are made, and the previous
        // handler is put back before returning.
        const DialogHook::FailureHandler previous = DialogHook::setFailureHandler([](const QString &) {});
        for (const QString &className : ScreenService::ScreenClasses()) {
            // Classes the screen service lists but the registry does not know are skipped.
            if (!ScreenRegistry::isRegistered(className))
                continue;
            // A fresh hook for each window answers whatever that window asks while it is being
            // built.
            DialogHook declined;
            // A class whose screen comes back null is left out of the list.
            if (QWidget *window = ScreenService::ShowScreen(className, false, false))
                made.append({ className, window });
        }
        DialogHook::setFailureHandler(previous);
        return made;
    }

    // The box's data set, with the box showing the opposite of what is stored, stores what the field holds.
    static void toggle(const QString &name, TDBCheckBox *box)
    {
        TField *field = box->Field();
        TDataSet *rows = field->DataSet();
        // The shown state is read before editing, so the expectation can be its opposite.
        const bool wasChecked = box->checkState() == Qt::Checked;
        DialogHook hook;
        // A data set that will not go into edit skips the box without a failure.
        if (!box->DataLink().Edit())
            return;
        box->setCheckState(wasChecked ? Qt::Unchecked : Qt::Checked);
        // The link is marked modified so that the update below writes the box's new state into the
        // field.
        box->DataLink().SetModified();
        EXPECT_TRUE(box->DataLink().UpdateRecordReporting(box)) << qPrintable(name);
        // Any dialog raised while writing is a failure, and the first one's text is printed with
        // the name.
        EXPECT_TRUE(hook.shown().isEmpty())
            << qPrintable(name) << ": " << qPrintable(hook.shown().value(0).text);
        // Boolean fields must hold the flipped state, and numeric ones must be nonzero exactly
        // when the box is now checked. Example: a box unchecked over 0 must leave a nonzero
        // integer. Fields of other types are only written, not compared.
        if (field->DataType() == TFieldType::ftBoolean) {
            EXPECT_EQ(field->AsBoolean(), !wasChecked) << qPrintable(name);
        } else if (numeric(field->DataType())) {
            EXPECT_EQ(field->AsInteger() != 0, !wasChecked) << qPrintable(name);
        }
        // Cancelling drops the edit, so later controls and tests see the starter rows unchanged.
        rows->Cancel();
    }
};

TEST_F(FieldTypeControlsTest, EveryBoundCheckBoxAndChoiceFollowsItsFieldsType)
{
    QStringList visited;
    // The windows are made once, and each one is walked for four kinds of controls in turn.
    for (const auto &[className, window] : windows()) {
        for (TDBCheckBox *box : window->findChildren<TDBCheckBox *>()) {
            TField *field = box->Field();
            if (!usable(field))
                continue;
            const QString name = where(className, box);
            visited << name;
            // For boolean or numeric fields, the box must show checked exactly when the value is
            // true or nonzero. A null value is not compared because the box's state for it is not
            // fixed. Every usable box is toggled whatever its field's type.
            if (field->DataType() == TFieldType::ftBoolean || numeric(field->DataType())) {
                const bool set = field->DataType() == TFieldType::ftBoolean ? field->AsBoolean()
                                                                            : field->AsFloat() != 0;
                if (!field->IsNull()) {
                    EXPECT_EQ(box->checkState() == Qt::Checked, set) << qPrintable(name);
                }
            }
            toggle(name, box);
        }
        for (ValueListComboBox *choice : window->findChildren<ValueListComboBox *>()) {
            TField *field = choice->Field();
            if (!usable(field))
                continue;
            // Every item's stored data must fit the field's type; the item's shown text is printed
            // on failure.
            for (int item = 0; item < choice->count(); ++item) {
                EXPECT_TRUE(fits(field, choice->itemData(item).toString()))
                    << qPrintable(where(className, choice)) << " " << qPrintable(choice->itemText(item));
            }
            // A non-null value must match one of the items: a current index of -1 means the box
            // shows none.
            if (!field->IsNull()) {
                EXPECT_GE(choice->currentIndex(), 0) << qPrintable(where(className, choice))
                                                     << " shows no choice for " << qPrintable(field->AsString());
            }
        }
        for (TDBComboBox *choice : window->findChildren<TDBComboBox *>()) {
            TField *field = choice->Field();
            if (!usable(field))
                continue;
            // A drop-down of codes on a numeric field shows numbers: it must be a value list.
            EXPECT_FALSE(numeric(field->DataType()) && choice->count() > 0)
                << qPrintable(where(className, choice)) << " lists raw codes";
        }
        for (TtsDBGrid *grid : window->findChildren<TtsDBGrid *>()) {
            auto *model = qobject_cast<DataSetTableModel *>(grid->model());
            // Grids without this table model, or whose data set is closed, are skipped.
            if (!model || !model->dataSet() || !model->dataSet()->Active())
                continue;
            // The grid's columns and the model's cell values count from 1, while model indexes
            // count from 0, hence row - 1 and col - 1 below.
            for (int col = 1; col <= grid->Cols(); ++col) {
                const TField *field = model->columnField(col);
                if (!field || grid->Col(col)->ControlType() != TtsControlType::ctCheck)
                    continue;
                // At most the first 20 rows of each check column are compared, and null cells are
                // skipped.
                for (int row = 1; row <= std::min(model->rowCount(), 20); ++row) {
                    const QVariant value = model->cellValue(col, row);
                    if (value.isNull())
                        continue;
                    const bool set = field->DataType() == TFieldType::ftBoolean ? value.toBool()
                                                                                : value.toDouble() != 0;
                    EXPECT_EQ(model->data(model->index(row - 1, col - 1), Qt::CheckStateRole).toInt()
                            == Qt::Checked,
                        set)
                        << qPrintable(className + u'.' + grid->objectName() + u'.' + grid->Col(col)->Heading())
                        << " row " << row << " holds " << qPrintable(value.toString());
                }
            }
        }
    }
    // The walk reached the sheet's status boxes, which sit on integer fields.
    for (const char *box : { "TformCreatures.chkFlatFooted", "TformCreatures.chkactiv", "TformCreatures.chkAOOvulnerable" })
        EXPECT_TRUE(visited.contains(QLatin1String(box))) << box;
}

} // namespace
