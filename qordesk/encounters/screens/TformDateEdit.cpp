/*
 * A dialog that edits a date-time field holding a day count, whose whole part is the date and
 * whose fraction is the time of day. SetField binds the field and splits its value across the two
 * pickers. Add and Subtract read the amount and the checked unit and move the recombined picker
 * value through GameClock::Shifted. Ok checks both pickers, then writes the value, normalised,
 * into the field and accepts. The field is held by a raw pointer, and a guarded pointer to its
 * dataset tells Ok whether that dataset still exists.
 */
#include "qordesk/encounters/screens/TformDateEdit.h"

#include "platform/db/DayCount.h"
#include "platform/db/TDataSet.h"
#include "platform/db/TField.h"
#include "platform/sys/Dialogs.h"
#include "platform/ui/TDateTimePicker.h"
#include "qordesk/core/data/DbEnsureEditable.h"
#include "qordesk/core/script/LeadingInteger.h"
#include "qordesk/core/services/GameClock.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

TformDateEdit::TformDateEdit(QWidget *owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("formDateEdit"));
    setWindowTitle(QStringLiteral("Date Edit"));
    auto *layout = new QVBoxLayout(this);

    auto *pickers = new QHBoxLayout;
    dtDate = new TDateTimePicker(this);
    dtDate->setObjectName(QStringLiteral("dtDate"));
    dtDate->SetKind(TDateTimeKind::dtkDate);
    dtDate->setToolTip(QStringLiteral("Current game date"));
    dtTime = new TDateTimePicker(this);
    dtTime->setObjectName(QStringLiteral("dtTime"));
    dtTime->SetKind(TDateTimeKind::dtkTime);
    dtTime->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    dtTime->setToolTip(QStringLiteral("Current game time"));
    pickers->addWidget(dtDate);
    pickers->addWidget(dtTime);
    layout->addLayout(pickers);

    auto *shiftRow = new QHBoxLayout;
    // The amount with its up-down at its right edge, stacked within the edit's height as a spin box's.
    auto *amount = new QWidget(this);
    auto *amountRow = new QHBoxLayout(amount);
    amountRow->setContentsMargins(0, 0, 0, 0);
    amountRow->setSpacing(0);
    // Starts at 1; the validator limits typed input to whole numbers from 0 to 999999.
    edAmount = new QLineEdit(QStringLiteral("1"), amount);
    edAmount->setObjectName(QStringLiteral("edAmount"));
    edAmount->setValidator(new QIntValidator(0, 999999, edAmount));
    edAmount->setMaximumWidth(70);
    // One more or one less, never below 0.
    UpDown1 = new QWidget(amount);
    UpDown1->setObjectName(QStringLiteral("UpDown1"));
    // Both arrows share the edit's height: the up arrow takes the lower half and the down arrow
    // the rest. An odd height such as 23 gives 11 and 12, so the stack fills it exactly.
    const int height = edAmount->sizeHint().height();
    UpDown1->setFixedSize(18, height);
    auto *arrows = new QVBoxLayout(UpDown1);
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->setSpacing(0);
    for (const int step : { 1, -1 }) {
        auto *arrow = new QToolButton(UpDown1);
        arrow->setArrowType(step > 0 ? Qt::UpArrow : Qt::DownArrow);
        arrow->setFixedSize(18, step > 0 ? height / 2 : height - height / 2);
        // Each arrow reads the leading integer of the text, adds its step and writes the result
        // back; qMax keeps a down click at 0 from giving -1.
        connect(arrow, &QToolButton::clicked, this, [this, step] {
            edAmount->setText(QString::number(qMax(0, leadingInteger(edAmount->text()) + step)));
        });
        arrows->addWidget(arrow);
    }
    amountRow->addWidget(edAmount);
    amountRow->addWidget(UpDown1);
    shiftRow->addWidget(amount, 0, Qt::AlignTop);
    cmbUnit = new QGroupBox(QStringLiteral("Time Unit"), this);
    cmbUnit->setObjectName(QStringLiteral("cmbUnit"));
    units = new QButtonGroup(cmbUnit);
    auto *unitColumn = new QVBoxLayout(cmbUnit);
    // The button ids 0 to 3 are the indices shift() maps to Round, Minute, Hour and Day, so this
    // order must match its unitOf table.
    const char *captions[] = { "Round(s)", "Minutes(s)", "Hours(s)", "Days(s)" };
    for (int i = 0; i < 4; ++i) {
        auto *item = new QRadioButton(QLatin1String(captions[i]), cmbUnit);
        units->addButton(item, i);
        unitColumn->addWidget(item);
    }
    // Round is checked from the start, so the first shift already has a unit.
    units->button(0)->setChecked(true);
    shiftRow->addWidget(cmbUnit);
    auto *shiftButtons = new QVBoxLayout;
    butAdd = new QPushButton(QStringLiteral("Add"), this);
    butAdd->setObjectName(QStringLiteral("butAdd"));
    butSubtract = new QPushButton(QStringLiteral("Subtract"), this);
    butSubtract->setObjectName(QStringLiteral("butSubtract"));
    shiftButtons->addWidget(butAdd);
    shiftButtons->addWidget(butSubtract);
    shiftButtons->addStretch();
    shiftRow->addLayout(shiftButtons);
    layout->addLayout(shiftRow);

    auto *closing = new QHBoxLayout;
    closing->addStretch();
    butOk = new QPushButton(QStringLiteral("Ok"), this);
    butOk->setObjectName(QStringLiteral("butOk"));
    butOk->setDefault(true);
    butCancel = new QPushButton(QStringLiteral("Cancel"), this);
    butCancel->setObjectName(QStringLiteral("butCancel"));
    closing->addWidget(butOk);
    closing->addWidget(butCancel);
    layout->addLayout(closing);

    connect(butAdd, &QPushButton::clicked, this, &TformDateEdit::butAddClick);
    connect(butSubtract, &QPushButton::clicked, this, &TformDateEdit::butSubtractClick);
    connect(butOk, &QPushButton::clicked, this, &TformDateEdit::butOkClick);
    connect(butCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TformDateEdit::SetField(TField *field)
{
    m_field = field;
    // Kept in a QPointer so that Ok can tell when the dataset has been destroyed since binding. A
    // null field shows 0.
    m_fieldOwner = field ? field->DataSet() : nullptr;
    SetShownValue(field ? field->AsFloat() : 0.0);
}

double TformDateEdit::ShownValue() const
{
    // The date gives whole days and the time a fraction of one, so the sum rebuilds the value that
    // SetShownValue split.
    return DayCount::fromDate(dtDate->date()) + DayCount::fromTime(dtTime->time());
}

void TformDateEdit::SetShownValue(double value)
{
    // floor rather than truncation keeps the time fraction in [0,1) for negative values too: -1.25
    // gives day -2 and time 0.75.
    const double day = std::floor(value);
    dtDate->SetDateTime(DayCount::toDateTime(day));
    dtTime->SetDateTime(DayCount::toDateTime(value - day));
}

void TformDateEdit::shift(int direction)
{
    static const GameClock::Unit unitOf[] = { GameClock::Unit::Round, GameClock::Unit::Minute,
        GameClock::Unit::Hour, GameClock::Unit::Day };
    // checkedId() is -1 when no button is checked; the bound turns that into 0, a shift in rounds,
    // and keeps the index inside unitOf.
    const int unit = qBound(0, units->checkedId(), 3);
    const long long amount = leadingInteger(edAmount->text());
    // direction is +1 or -1, so Subtract with an amount of 5 and Hour checked calls Shifted(value,
    // -5, Hour).
    SetShownValue(GameClock::Shifted(ShownValue(), direction * amount, unitOf[unit]));
}

void TformDateEdit::butAddClick()
{
    shift(1);
}

void TformDateEdit::butSubtractClick()
{
    shift(-1);
}

void TformDateEdit::butOkClick()
{
    // Text typed into a picker that is no date or time is refused; the field keeps its value.
    for (const TDateTimePicker *picker : { dtDate, dtTime })
        if (!picker->hasAcceptableInput()) {
            Dialogs::warning(QStringLiteral("\"%1\" is not a valid %2; the game time keeps its value.")
                                 .arg(picker->text(), picker == dtDate ? QStringLiteral("date")
                                                                       : QStringLiteral("time")));
            return;
        }
    // Nothing is written when no field was bound or its dataset is gone, yet the dialog still
    // accepts.
    if (m_field && m_fieldOwner) {
        DbEnsureEditable editable(m_field->DataSet());
        // The stored value is the shown value passed through GameClock::Normalised, not the raw
        // picker sum.
        m_field->SetAsFloat(GameClock::Normalised(ShownValue()));
    }
    accept();
}
