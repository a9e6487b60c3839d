#include "qordesk/creatures/screens/TformAddLevel.h"

#include "qordesk/creatures/LevelHitPoints.h"
#include "qordesk/creatures/screens/SheetControls.h"

#include "platform/sys/Dialogs.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {
QLineEdit *readOnlyEdit(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setReadOnly(true);
    return edit;
}
} // namespace

TformAddLevel::TformAddLevel(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("formAddLevel"));
    setWindowTitle(QStringLiteral("Adding Level"));
    auto *layout = new QVBoxLayout(this);
    auto *tools = new QHBoxLayout;
    tbAdd = SheetControls::button(this, "tbAdd", QStringLiteral("Add the Level"));
    tbClose = SheetControls::button(this, "tbClose", QStringLiteral("Close"));
    tools->addWidget(tbAdd);
    tools->addWidget(tbClose);
    tools->addStretch();
    layout->addLayout(tools);

    auto *form = new QFormLayout;
    edClass = readOnlyEdit(this, "edClass");
    edLevel = readOnlyEdit(this, "edLevel");
    edDice = readOnlyEdit(this, "edDice");
    edMod = readOnlyEdit(this, "edMod");
    edRoll = new QSpinBox(this);
    edRoll->setObjectName(QStringLiteral("edRoll"));
    // Any number may be typed, so that a slip is refused with a message rather than cut short unseen.
    edRoll->setRange(0, 9999);
    edHP = readOnlyEdit(this, "edHP");
    edRace = readOnlyEdit(this, "edRace");
    butRoll = SheetControls::button(this, "butRoll", QStringLiteral("Roll"));
    auto *roll = new QHBoxLayout;
    roll->addWidget(edRoll, 1);
    roll->addWidget(butRoll);
    form->addRow(QStringLiteral("Class"), edClass);
    form->addRow(QStringLiteral("New Level"), edLevel);
    form->addRow(QStringLiteral("Hit Dice"), edDice);
    form->addRow(QStringLiteral("Roll"), roll);
    form->addRow(QStringLiteral("Con Bonus"), edMod);
    form->addRow(QStringLiteral("Hit Points"), edHP);
    form->addRow(QStringLiteral("Race"), edRace);
    layout->addLayout(form);

    auto *buttons = new QHBoxLayout;
    butOk = SheetControls::button(this, "butOk", QStringLiteral("O&k"));
    butCancel = SheetControls::button(this, "butCancel", QStringLiteral("Cancel"));
    butOk->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(butOk);
    buttons->addWidget(butCancel);
    layout->addLayout(buttons);

    connect(butRoll, &QPushButton::clicked, this, &TformAddLevel::butRollClick);
    connect(edRoll, &QSpinBox::valueChanged, this, &TformAddLevel::edRollChange);
    connect(edRoll, &QSpinBox::editingFinished, this, &TformAddLevel::AcceptRoll);
    connect(edMod, &QLineEdit::textChanged, this, &TformAddLevel::edRollChange);
    connect(edDice, &QLineEdit::textChanged, this, &TformAddLevel::updateRollRange);
    connect(butOk, &QPushButton::clicked, this, &TformAddLevel::butOkClick);
    connect(tbAdd, &QPushButton::clicked, this, &TformAddLevel::tbAddClick);
    connect(tbClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(butCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TformAddLevel::~TformAddLevel()
{
    // The dialog's own destructor hides it, and the roll box's leaving the focus then would reach this
    // window's handlers after they are gone.
    edRoll->disconnect(this);
}

void TformAddLevel::SetRaceName(const QString &name)
{
    edRace->setText(name);
}

void TformAddLevel::SetFirstCharacterLevel(bool first)
{
    m_fullFirstDie = first;
    updateRollRange();
}

void TformAddLevel::butRollClick()
{
    updateRollRange();
    m_faces = LevelHitPoints::RollFaces(edDice->text(), m_fullFirstDie, m_dice);
    int total = 0;
    for (const int face : std::as_const(m_faces))
        total += face;
    // Set even when the total is the same, so the hit points follow the new faces.
    const QSignalBlocker quiet(edRoll);
    edRoll->setValue(total);
    edRollChange();
}

void TformAddLevel::updateRollRange()
{
    m_rollRange = LevelHitPoints::RollRange(edDice->text(), m_fullFirstDie);
    const int roll = edRoll->value();
    if (roll < m_rollRange.least || roll > m_rollRange.most)
        edRoll->setValue(std::clamp(roll, m_rollRange.least, std::max(m_rollRange.least, m_rollRange.most)));
}

bool TformAddLevel::AcceptRoll()
{
    const int roll = edRoll->value();
    if (roll >= m_rollRange.least && roll <= m_rollRange.most)
        return true;
    // The message takes the focus away, which finishes the editing once more, and the Return that finished
    // it goes on to the default button: one message is enough for the one key or click.
    if (!m_refusing) {
        m_refusing = true;
        Dialogs::notice(QStringLiteral("The roll of %1 takes a whole number from %2 to %3.")
                            .arg(edDice->text())
                            .arg(m_rollRange.least)
                            .arg(m_rollRange.most));
        QTimer::singleShot(0, this, [this] { m_refusing = false; });
    }
    edRoll->setFocus();
    edRoll->selectAll();
    return false;
}

void TformAddLevel::edRollChange()
{
    const int dice = LevelHitPoints::DiceCount(edDice->text());
    const int constitution = dice > 0 ? edMod->text().toInt() / dice : 0;
    int total = 0;
    for (const int face : std::as_const(m_faces))
        total += face;
    // Each die gives at least 1 after Constitution; a roll typed over the dice is known only by its total.
    const int hitPoints = !m_faces.isEmpty() && total == edRoll->value()
        ? LevelHitPoints::HitPoints(m_faces, constitution)
        : LevelHitPoints::HitPoints(edRoll->value(), dice, constitution);
    edHP->setText(QString::number(hitPoints));
}

void TformAddLevel::butOkClick()
{
    if (!AcceptRoll())
        return;
    m_advanceRace = true;
    done(int(DialogResult::Ok));
}

void TformAddLevel::tbAddClick()
{
    if (!AcceptRoll())
        return;
    m_advanceRace = false;
    done(int(DialogResult::Ok));
}
