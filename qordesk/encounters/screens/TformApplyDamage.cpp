/*
 * Provides the "Apply Damage" dialog. It reads a script damage object's text into one row per
 * damage part, lets the user edit, roll, add and delete parts, and writes the rows back before the
 * object adjusts and processes itself. EditDamage is the entry point: ReadDamage sets the
 * creature, title and rows, showCreature fills the read-only header from the database, and
 * RunModal runs the dialog. butApplyDamageClick checks every roll text, writes the damage, calls
 * adjust and process in that order, and takes the object's "applied" flag as its result. Each
 * row's widgets live in table cells, so Damage and rollText read them back by column.
 */
#include "qordesk/encounters/screens/TformApplyDamage.h"

#include "qordesk/encounters/screens/EncounterScreens.h"

#include "platform/db/TField.h"
#include "platform/db/TQuery.h"
#include "platform/sys/Dialogs.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/records/CreatureRecords.h"
#include "qordesk/core/script/LeadingInteger.h"
#include "qordesk/core/script/ScriptLiteral.h"
#include "qordesk/core/services/QORmanager.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

// Each constructor sets it to its own dialog, including ShowDamageEditor's stack dialog for as
// long as it lives, and that dialog's destructor clears it.
TformApplyDamage *formApplyDamage = nullptr;

const QStringList TformApplyDamage::AffectsChoices
    = { "Hp", "Subdual", "Str", "Dex", "Con", "Int", "Wis", "Cha", "Levels" };
const QStringList TformApplyDamage::TypeChoices
    = { "Pierce", "Slashing", "Bludgeon", "Poison", "Energy Drain", "Cold", "Fire", "Acid", "Falling" };

namespace {

int currentCreatureId()
{
    // Gives 0 when there is no database module; callers treat IDs of 0 or less as no creature.
    return dmDb ? dmDb->Creatures().CurrentCreatureId() : 0;
}

QComboBox *choiceBox(const QStringList &choices, const QString &value)
{
    auto *box = new QComboBox;
    box->addItems(choices);
    // A value the list holds in another case ("acid") is the list's own entry; one the list does not hold
    // (another rule set's damage type) is kept as it came.
    int at = value.isEmpty() ? -1 : int(choices.indexOf(value));
    for (int i = 0; at < 0 && !value.isEmpty() && i < choices.size(); ++i)
        if (choices.at(i).compare(value, Qt::CaseInsensitive) == 0)
            at = i;
    if (!value.isEmpty() && at < 0) {
        box->addItem(value);
        at = box->count() - 1;
    }
    box->setCurrentIndex(at);
    return box;
}

QString boxText(QTableWidget *grid, int row, int column)
{
    auto *box = qobject_cast<QComboBox *>(grid->cellWidget(row, column));
    // Gives empty text when the cell holds no combo box.
    return box ? box->currentText() : QString();
}

QString itemText(QTableWidget *grid, int row, int column)
{
    const QTableWidgetItem *item = grid->item(row, column);
    return item ? item->text() : QString();
}

// The width a roll text box needs to show its text whole; never less than a usual dice text takes.
int wholeTextWidth(const QLineEdit &edit)
{
    const QFontMetrics metrics(edit.font());
    const QMargins margins = edit.textMargins();
    const int frame = edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &edit);
    // For example, an empty box is as wide as "2d10+10", plus its text margins, twice the frame
    // width and 6 pixels.
    const int text = qMax(metrics.horizontalAdvance(edit.text()), metrics.horizontalAdvance(QStringLiteral("2d10+10")));
    // The box's own margin of 2 on each side, and a little room for the cursor.
    return text + margins.left() + margins.right() + 2 * frame + 4 + 2;
}

} // namespace

TformApplyDamage::TformApplyDamage(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("formApplyDamage"));
    setWindowTitle(QStringLiteral("Apply Damage"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    resize(640, 360);
    formApplyDamage = this;

    auto *layout = new QVBoxLayout(this);
    auto *header = new QHBoxLayout;
    auto *who = new QGridLayout;
    name = new QLineEdit(this);
    name->setObjectName(QStringLiteral("name"));
    name->setReadOnly(true);
    raceDesc = new QLineEdit(this);
    raceDesc->setObjectName(QStringLiteral("raceDesc"));
    raceDesc->setReadOnly(true);
    who->addWidget(new QLabel(QStringLiteral("Name"), this), 0, 0);
    who->addWidget(name, 0, 1);
    who->addWidget(new QLabel(QStringLiteral("Race"), this), 1, 0);
    who->addWidget(raceDesc, 1, 1);
    header->addLayout(who, 2);

    grpHitPoints = new QGroupBox(QStringLiteral("Hit Points"), this);
    grpHitPoints->setObjectName(QStringLiteral("grpHitPoints"));
    // The group is disabled and its boxes are read-only: they only show the values showCreature
    // loads.
    grpHitPoints->setEnabled(false);
    auto *points = new QGridLayout(grpHitPoints);
    const struct
    {
        const char *name;
        const char *caption;
        QLineEdit **edit;
    } hitPoints[] = { { "Hp", "Curr", &Hp }, { "Hp_damage", "Dam", &Hp_damage },
        { "Hp_subdual", "Subdual", &Hp_subdual }, { "Hp_base", "Base", &Hp_base } };
    int column = 0;
    // Each box's object name is also the database column it shows, which showCreature uses to pick
    // the field.
    for (const auto &field : hitPoints) {
        points->addWidget(new QLabel(QLatin1String(field.caption), grpHitPoints), 0, column);
        *field.edit = new QLineEdit(grpHitPoints);
        (*field.edit)->setObjectName(QLatin1String(field.name));
        (*field.edit)->setReadOnly(true);
        points->addWidget(*field.edit, 1, column++);
    }
    header->addWidget(grpHitPoints, 3);
    layout->addLayout(header);

    grid = new QTableWidget(0, columnCount, this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setHorizontalHeaderLabels(
        { QStringLiteral("Pts"), QStringLiteral("Affects"), QStringLiteral("Roll"), QStringLiteral("Final Pts"),
            QStringLiteral("Type"), QStringLiteral("From"), QStringLiteral("Notes") });
    // The Notes column stays hidden but still carries each part's notes. Those notes set the
    // critical multiplier and are written back with the part.
    grid->setColumnHidden(colNotes, true);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->setVisible(false);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setColumnWidth(colPts, 60);
    grid->setColumnWidth(colAffects, 90);
    grid->setColumnWidth(colRoll, 130);
    grid->setColumnWidth(colFinalPts, 70);
    grid->setColumnWidth(colType, 110);
    layout->addWidget(grid, 1);

    auto *buttons = new QHBoxLayout;
    butApplyDamage = new QPushButton(QStringLiteral("Apply Damage"), this);
    butApplyDamage->setObjectName(QStringLiteral("butApplyDamage"));
    QFont bold = butApplyDamage->font();
    bold.setBold(true);
    butApplyDamage->setFont(bold);
    butApplyDamage->setDefault(true);
    butAdd = new QPushButton(QStringLiteral("Add"), this);
    butAdd->setObjectName(QStringLiteral("butAdd"));
    butDelete = new QPushButton(QStringLiteral("Delete"), this);
    butDelete->setObjectName(QStringLiteral("butDelete"));
    butCancel = new QPushButton(QStringLiteral("Cancel"), this);
    butCancel->setObjectName(QStringLiteral("butCancel"));
    edEnchantment = new QLineEdit(QStringLiteral("0"), this);
    edEnchantment->setObjectName(QStringLiteral("edEnchantment"));
    edEnchantment->setMaximumWidth(60);
    buttons->addWidget(butApplyDamage);
    buttons->addWidget(butAdd);
    buttons->addWidget(butDelete);
    buttons->addWidget(butCancel);
    buttons->addStretch(1);
    buttons->addWidget(new QLabel(QStringLiteral("Enchantment"), this));
    buttons->addWidget(edEnchantment);
    layout->addLayout(buttons);

    // The dialog closes as accepted only when the damage was applied. A failed roll check or an
    // unapplied result leaves it open.
    connect(butApplyDamage, &QPushButton::clicked, this, [this] {
        if (butApplyDamageClick())
            accept();
    });
    connect(butAdd, &QPushButton::clicked, this, &TformApplyDamage::butAddClick);
    connect(butDelete, &QPushButton::clicked, this, &TformApplyDamage::butDeleteClick);
    connect(butCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TformApplyDamage::~TformApplyDamage()
{
    if (formApplyDamage == this)
        formApplyDamage = nullptr;
}

bool TformApplyDamage::ShowDamageEditor(const TScriptObject &damage)
{
    // The dialog lives on the stack and ends with the edit; the result says whether damage was
    // applied.
    TformApplyDamage window;
    return window.EditDamage(damage);
}

bool TformApplyDamage::EditDamage(const TScriptObject &damage)
{
    hide();
    m_damage = damage;
    // Reset so that an earlier edit's result never carries into this one.
    m_applied = false;
    ReadDamage();
    // ReadDamage has set the creature from the damage text; a text without one falls back to the
    // current creature.
    if (m_creatureId <= 0)
        m_creatureId = currentCreatureId();
    // The window shows its creature without making it current: the acting creature stays the one every
    // other window shows. The damage belongs to its creature: one deleted meanwhile gets none.
    if (m_creatureId <= 0 || !showCreature()) {
        Dialogs::notice(QStringLiteral("The creature this damage is for is no longer in the game; no damage "
                                       "was applied."));
        return false;
    }
    // RunModal gets the apply click as its callback. The result is the m_applied that
    // butApplyDamageClick left.
    EncounterScreens::RunModal(*this, [this] { butApplyDamageClick(); });
    return m_applied;
}

bool TformApplyDamage::showCreature()
{
    if (!dmDb || !dmDb->db->Connected())
        return false;
    TQuery query;
    query.SetDatabase(dmDb->db);
    // The left join keeps a creature whose race is missing, with an empty race name; only a
    // missing creature row fails.
    TdmDb::SetQuery(&query,
        QStringLiteral("Select being.Name, race.Name As RaceName, being.Hp, being.Hp_damage, being.Hp_subdual, "
                       "being.Hp_base From being Left Join race On race.ID = being.race_id Where being.ID = :id"),
        { { QStringLiteral("id"), m_creatureId } });
    query.Open();
    if (query.Eof())
        return false;
    name->setText(query.FieldByName(QStringLiteral("Name"))->AsString());
    raceDesc->setText(query.FieldByName(QStringLiteral("RaceName"))->AsString());
    for (QLineEdit *edit : { Hp, Hp_damage, Hp_subdual, Hp_base })
        edit->setText(query.FieldByName(edit->objectName())->AsString());
    return true;
}

void TformApplyDamage::ReadDamage()
{
    // Without a valid object, or without text from its toStr call, an empty text is read.
    const QVariant text = m_damage.IsValid() ? m_damage.Call(QStringLiteral("toStr")) : QVariant();
    ShowDamage(DamageText::Read(text.isValid() ? text.toString() : QString()));
}

void TformApplyDamage::ShowDamage(const DamageText &damage)
{
    m_creatureId = damage.creatureId;
    // An empty description is shown under the window's own caption and written back empty.
    m_desc = damage.desc;
    setWindowTitle(damage.desc.isEmpty() ? QStringLiteral("Apply Damage") : damage.desc);
    edEnchantment->setText(QString::number(damage.enchantment));
    // Clearing the rows first lets ShowDamage run again without duplicating parts.
    grid->setRowCount(0);
    for (const DamagePart &part : damage.parts)
        appendRow(part);
}

void TformApplyDamage::appendRow(const DamagePart &part)
{
    const int row = grid->rowCount();
    grid->insertRow(row);
    auto *points = new QSpinBox;
    // A numOrig outside this range is clamped by the spin box.
    points->setRange(-99999, 99999);
    points->setValue(part.numOrig);
    grid->setCellWidget(row, colPts, points);
    grid->setCellWidget(row, colAffects, choiceBox(AffectsChoices, part.affects));

    auto *roll = new QWidget;
    auto *rollLayout = new QHBoxLayout(roll);
    rollLayout->setContentsMargins(0, 0, 0, 0);
    rollLayout->setSpacing(0);
    auto *expression = new QLineEdit(part.numExpr, roll);
    expression->setObjectName(QStringLiteral("rollText"));
    // The whole roll text stays in view beside the critical note: the column widens to it as it is shown
    // and typed, and the tooltip holds it.
    expression->setToolTip(part.numExpr);
    expression->setMinimumWidth(wholeTextWidth(*expression));
    connect(expression, &QLineEdit::textChanged, this, [this, expression, roll](const QString &text) {
        expression->setToolTip(text);
        expression->setMinimumWidth(wholeTextWidth(*expression));
        fitRollColumn(*roll);
    });
    auto *button = new QToolButton(roll);
    button->setText(QStringLiteral("Roll"));
    rollLayout->addWidget(expression, 1);
    // A confirmed critical says so beside its dice, which Roll rolls as many times.
    const int times = DamageText::CriticalMultiplier(part.notes);
    if (times > 1) {
        auto *critical = new QLabel(QStringLiteral(" critical \u00d7%1 ").arg(times), roll);
        critical->setObjectName(QStringLiteral("critical"));
        rollLayout->addWidget(critical);
    }
    rollLayout->addWidget(button);
    grid->setCellWidget(row, colRoll, roll);
    fitRollColumn(*roll);
    // The row is found at click time rather than captured, because deleting rows shifts every
    // later index.
    connect(button, &QToolButton::clicked, this, [this, roll] {
        for (int r = 0; r < grid->rowCount(); ++r)
            if (grid->cellWidget(r, colRoll) == roll)
                RollRow(r);
    });

    auto *final = new QTableWidgetItem(QString::number(part.num));
    final->setFlags(final->flags() & ~Qt::ItemIsEditable);
    grid->setItem(row, colFinalPts, final);
    // Until the damage is applied (and its defences worked out), the final points are the points.
    connect(points, &QSpinBox::valueChanged, this, [final](int value) { final->setText(QString::number(value)); });
    grid->setCellWidget(row, colType, choiceBox(TypeChoices, part.type));
    grid->setItem(row, colFrom, new QTableWidgetItem(part.from));
    grid->setItem(row, colNotes, new QTableWidgetItem(part.notes));
}

void TformApplyDamage::fitRollColumn(const QWidget &cell)
{
    // For example, a cell needing 160 pixels in a 130-pixel column widens the column by 30. The
    // window grows by 30 too, within the screen's available width, while a cell that already fits
    // changes nothing.
    const int more = cell.minimumSizeHint().width() - grid->columnWidth(colRoll);
    if (more <= 0)
        return;
    grid->setColumnWidth(colRoll, grid->columnWidth(colRoll) + more);
    // The window grows by as much, as far as its screen allows, so that the other columns keep their room.
    const QScreen *shownOn = screen();
    // When the window has no screen, it may grow by the whole amount.
    const int most = shownOn ? shownOn->availableGeometry().width() : width() + more;
    // qMax with width() means a window already wider than the screen is never shrunk here.
    resize(qMin(width() + more, qMax(width(), most)), height());
}

QString TformApplyDamage::rollText(int row) const
{
    QWidget *cell = grid->cellWidget(row, colRoll);
    // The first line edit among the cell's children is the roll text; a cell without one gives
    // empty text.
    auto *edit = cell ? cell->findChild<QLineEdit *>() : nullptr;
    return edit ? edit->text() : QString();
}

DamageText TformApplyDamage::Damage() const
{
    DamageText damage;
    damage.creatureId = m_creatureId;
    damage.desc = m_desc;
    damage.enchantment = leadingInteger(edEnchantment->text());
    for (int row = 0; row < grid->rowCount(); ++row) {
        DamagePart part;
        auto *points = qobject_cast<QSpinBox *>(grid->cellWidget(row, colPts));
        part.numOrig = points ? points->value() : 0;
        part.affects = boxText(grid, row, colAffects);
        part.numExpr = rollText(row);
        // Final points come from the table item, which follows the spin box until the object's
        // processing works out defences.
        part.num = leadingInteger(itemText(grid, row, colFinalPts));
        part.type = boxText(grid, row, colType);
        part.from = itemText(grid, row, colFrom);
        part.notes = itemText(grid, row, colNotes);
        damage.parts.append(part);
    }
    return damage;
}

void TformApplyDamage::WriteDamage()
{
    // When the damage names no creature, the current one is written instead. Without a valid
    // object, nothing is written.
    if (m_damage.IsValid())
        m_damage.Call(QStringLiteral("fromStr"), { Damage().Write(m_creatureId > 0 ? m_creatureId : currentCreatureId()) });
}

bool TformApplyDamage::butApplyDamageClick()
{
    // Every non-empty roll text is checked before anything is written, so one bad row leaves the
    // object untouched; an empty roll text passes.
    for (int row = 0; row < grid->rowCount(); ++row) {
        const QString text = rollText(row).trimmed();
        if (!text.isEmpty() && !DamageText::IsNumberOrDice(text)) {
            Dialogs::notice(QStringLiteral("\"%1\" is no number or dice text (such as 2d6+3); no damage was "
                                           "applied.")
                                .arg(text));
            return false;
        }
    }
    if (!m_damage.IsValid())
        return false;
    // The order matters: the edited rows go in first, adjust and process then work on them, and
    // the applied flag is read last.
    WriteDamage();
    m_damage.Call(QStringLiteral("adjust"));
    m_damage.Call(QStringLiteral("process"));
    m_applied = m_damage.Get(QStringLiteral("applied")).toBool();
    return m_applied;
}

void TformApplyDamage::butAddClick()
{
    DamagePart part;
    // A new part starts at 1 in both its points and final points, with empty affects, type and
    // roll.
    part.numOrig = part.num = 1;
    appendRow(part);
    grid->setCurrentCell(grid->rowCount() - 1, colPts);
}

void TformApplyDamage::butDeleteClick()
{
    const int row = grid->currentRow();
    if (row >= 0 && row < grid->rowCount())
        grid->removeRow(row);
}

bool TformApplyDamage::RollRow(int row)
{
    if (row < 0 || row >= grid->rowCount())
        return false;
    const QString text = rollText(row).trimmed();
    if (!DamageText::IsNumberOrDice(text)) {
        Dialogs::notice(
            QStringLiteral("\"%1\" is no number or dice text (such as 2d6+3); the points stay as they are.")
                .arg(text));
        return false;
    }
    // A critical rolls the dice once per multiplier, each roll with its bonuses, and deals their sum.
    const int times = DamageText::CriticalMultiplier(itemText(grid, row, colNotes));
    int total = 0;
    for (int i = 0; i < times; ++i) {
        QVariant value;
        // The roll text is quoted as a script literal, so Dice receives it as one string.
        if (!manager || !manager->RunScript(QStringLiteral("Dice(%1)").arg(ScriptLiteral::Quote(text)), &value))
            return false;
        total += DamageText::RolledPoints(text, value.toInt());
    }
    // Setting the spin box also updates the final points through its valueChanged connection.
    if (auto *points = qobject_cast<QSpinBox *>(grid->cellWidget(row, colPts)))
        points->setValue(total);
    return true;
}

void TformApplyDamage::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Focus goes to Add when there are no rows and to Apply Damage otherwise.
    if (grid->rowCount() == 0)
        butAdd->setFocus();
    else
        butApplyDamage->setFocus();
}
