/*
 * A dialog that shows and edits the current creature's ability rolls and adjustments.
 * LoadAbilityRolls runs the `g_updateAbilityRolls();` script and parses its answer into an
 * AbilityRollTable. It fills the grid's roll row from the creature's `_roll` fields, the rows
 * below from the table, and the Points box from the table's point buy. Any user edit reaches
 * gridCellEdit: the rolls are written into tabBeing, the Levels and Other rows are handed to the
 * scripts as variables, and the whole grid is reloaded. m_loading marks programmatic fills so they
 * don't count as edits. An event filter on the grid's viewport lets a roll be dragged onto another
 * roll to swap the two.
 */
#include "qordesk/creatures/screens/TformAbilityScores.h"

#include "qordesk/creatures/AbilityRollTable.h"
#include "qordesk/creatures/CharacterAdvancement.h"
#include "qordesk/creatures/screens/SheetControls.h"
#include "qordesk/creatures/screens/SpinCellDelegate.h"

#include "platform/db/TField.h"
#include "platform/ui/DataSetAction.h"
#include "platform/ui/TDBEdit.h"
#include "platform/ui/TDBText.h"
#include "platform/ui/WidgetDialogs.h"
#include "qordesk/core/data/DbEnsureEditable.h"
#include "qordesk/core/data/TdmAccessDb.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/records/RecalcQueue.h"
#include "qordesk/core/services/QORmanager.h"
#include "qorparts/QORtoolbar.h"
#include "qorparts/data/QorTable.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Table rows (0-based): the dice roll, then the six rows of the script's table.
constexpr int rollRow = 0;
// One caption per grid row, indexed by row, so the array must keep exactly the grid's seven rows
// in order.
const char *const rowCaptions[]
    = { "Dice Roll", "Levels", "Other", "Templates", "Age", "Racial Adj.", "Racial Avg." };

// Null while dmAccessDb does not exist; every bound control on the dialog gets its source from
// here.
TDataSource *being()
{
    return dmAccessDb ? dmAccessDb->dsBeing : nullptr;
}
} // namespace

// The dialog lives on the stack, so it is destroyed when the modal run returns.
void TformAbilityScores::Execute()
{
    TformAbilityScores dialog;
    WidgetDialogs::runModal(dialog, { DialogKind::Window, dialog.windowTitle(), QString(), QString() });
}

TformAbilityScores::TformAbilityScores(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("formAbilityScores"));
    setWindowTitle(QStringLiteral("Ability Scores"));
    resize(620, 420);
    auto *layout = new QVBoxLayout(this);
    auto *toolbar = new QORtoolbar(this);
    toolbar->setObjectName(QStringLiteral("tbAbilities"));
    // The Close and Help buttons come from their captions; Point Value is added separately after
    // them.
    for (const char *caption : { "Close", "Help:tutorial/tutorial.html" })
        toolbar->addButton(QLatin1String(caption));
    toolbar->addButton(QStringLiteral("Point Value"));
    toolbar->addWidget(
        SheetControls::bound<TDBText>(this, QStringLiteral("txtName"), being(), QStringLiteral("name")));
    toolbar->addWidget(new QLabel(QStringLiteral("  "), this));
    toolbar->addWidget(
        SheetControls::bound<TDBText>(this, QStringLiteral("txtRace"), being(), QStringLiteral("raceDesc")));
    layout->addWidget(toolbar);

    auto *method = new QHBoxLayout;
    cmbMethod = new QComboBox(this);
    cmbMethod->setObjectName(QStringLiteral("cmbMethod"));
    cmbMethod->addItems({ QStringLiteral("0 - Use Racial Average"),
        QStringLiteral("1 - 3d6 ( standard - NPC)"), QStringLiteral("2 - 4d6 ( keep best 3 - PC)") });
    cmbMethod->setCurrentIndex(0);
    butRoll = SheetControls::button(this, "butRoll", QStringLiteral("Set/Roll Abilities"));
    method->addWidget(cmbMethod, 1);
    method->addWidget(butRoll);
    method->addWidget(new QLabel(QStringLiteral("Points"), this));
    edPoints = new QLineEdit(this);
    edPoints->setObjectName(QStringLiteral("edPoints"));
    edPoints->setReadOnly(true);
    edPoints->setMaximumWidth(60);
    method->addWidget(edPoints);
    layout->addLayout(method);

    // Column 0 holds the row caption and columns 1 to 6 the six abilities, in the order of the
    // header labels.
    grid = new QTableWidget(7, 7, this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setHorizontalHeaderLabels({ QStringLiteral("Type"), QStringLiteral("Str"), QStringLiteral("Dex"),
        QStringLiteral("Con"), QStringLiteral("Int"), QStringLiteral("Wis"), QStringLiteral("Cha") });
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 8);
    grid->setColumnWidth(0, 100);
    for (int column = 1; column < 7; ++column)
        grid->setColumnWidth(column, 72);
    // Wide enough for the caption column and six ability columns: 100 + 6 × 72 + 4 = 536 pixels.
    grid->setMinimumWidth(100 + 6 * 72 + 4);
    // Eight row heights fit the header and the seven rows without scrolling.
    grid->setMinimumHeight(8 * (grid->fontMetrics().height() + 8) + 4);
    for (int row = 0; row < 7; ++row) {
        auto *caption = new QTableWidgetItem(QLatin1String(rowCaptions[row]));
        caption->setFlags(Qt::ItemIsEnabled);
        grid->setItem(row, 0, caption);
        for (int column = 1; column < 7; ++column) {
            auto *item = new QTableWidgetItem;
            // Only rows 0 to 2 (Dice Roll, Levels, Other) can be edited; rows 3 to 6 only show
            // what the scripts compute.
            item->setFlags(row < 3 ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable
                                   : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            grid->setItem(row, column, item);
        }
    }
    // The roll and the two adjustments the game master types are changed with spin buttons.
    grid->setItemDelegateForRow(rollRow, new SpinCellDelegate(0, 99, false, grid));
    for (int row = rollRow + 1; row < 3; ++row)
        grid->setItemDelegateForRow(row, new SpinCellDelegate(-99, 99, true, grid));
    // The viewport receives the mouse events, so the roll drag in eventFilter is watched there.
    grid->viewport()->installEventFilter(this);
    layout->addWidget(grid, 1);

    auto *final = new QGridLayout;
    final->addWidget(new QLabel(QStringLiteral("Final Result"), this), 1, 0);
    const QStringList headings { QStringLiteral("Str"), QStringLiteral("Dex"), QStringLiteral("Con"),
        QStringLiteral("Int"), QStringLiteral("Wis"), QStringLiteral("Cha") };
    for (int i = 0; i < 6; ++i) {
        // The field names come from AbilityRollTable::Abilities(), whose order must match the
        // Str…Cha headings for each column to show the right score.
        const QString ability = AbilityRollTable::Abilities().at(i);
        final->addWidget(new QLabel(headings.at(i), this), 0, i + 1);
        final->addWidget(
            SheetControls::bound<TDBEdit>(this, QStringLiteral("db") + ability + QStringLiteral("_base"),
                being(), ability + QStringLiteral("_base")),
            1, i + 1);
    }
    layout->addLayout(final);
    memRolls = new QPlainTextEdit(this);
    memRolls->setObjectName(QStringLiteral("memRolls"));
    // Holds the lines of the parsed roll table; it is never shown.
    memRolls->hide();

    connect(butRoll, &QPushButton::clicked, this, &TformAbilityScores::butRollClick);
    // Without the m_loading check, every setText in LoadAbilityRolls would fire itemChanged. That
    // would call gridCellEdit, which reloads again, in an endless loop.
    connect(grid, &QTableWidget::itemChanged, this, [this] {
        if (!m_loading)
            gridCellEdit();
    });
    // The grid is filled once when the dialog is built.
    LoadAbilityRolls();
}

// Without an open, non-empty creature table nothing is loaded and the grid keeps what it showed.
void TformAbilityScores::LoadAbilityRolls()
{
    if (!dmDb || !dmDb->tabBeing->Active() || dmDb->tabBeing->IsEmpty())
        return;
    m_loading = true;
    QVariant text;
    // Without a manager, text stays null, so the table and every derived row come out empty.
    if (manager)
        manager->RunScript(QStringLiteral("g_updateAbilityRolls();"), &text);
    const AbilityRollTable table(text.toString());
    memRolls->setPlainText(table.Lines().join(u'\n'));
    // The roll row is read from the creature record itself, not from the script's text.
    for (int i = 0; i < 6; ++i)
        grid->item(rollRow, i + 1)
            ->setText(QString::number(
                dmDb->tabBeing->FieldByName(AbilityRollTable::Abilities().at(i) + QStringLiteral("_roll"))
                    ->AsInteger()));
    // Each row key fills grid row key + 1. Rows 1 to 5 pass true as Cells' second argument and row
    // 6 passes false.
    for (int key = 0; key < AbilityRollTable::RowKeys().size(); ++key) {
        const QStringList cells
            = AbilityRollTable::Cells(table.Value(AbilityRollTable::RowKeys().at(key)), key + 1 < 6);
        for (int i = 0; i < 6; ++i)
            grid->item(key + 1, i + 1)->setText(cells.at(i));
    }
    edPoints->setText(QString::number(table.PointBuy()));
    m_loading = false;
    // A creature ID of 0 means there is no creature, so no recalculation of its modifiers is
    // queued.
    if (const int id = CharacterAdvancement::CreatureId())
        RecalcQueue::Program().SetFlags(id, CreatModFlags::mfModifiers, true);
}

// The method handed to the script is the combo's index: 0 racial average, 1 3d6, 2 4d6 keeping the
// best three.
void TformAbilityScores::butRollClick()
{
    const int id = CharacterAdvancement::CreatureId();
    // The creature is re-rolled in the scripts, written back to the database and then shown again
    // by LoadAbilityRolls.
    if (!manager || id <= 0)
        return;
    manager->RunScript(
        QString::asprintf("g_setAbilityRolls( %d, %d );\r\nglobal.Creatures.updateCurrentToDb();\r\n", id,
            cmbMethod->currentIndex()));
    LoadAbilityRolls();
}

void TformAbilityScores::gridCellEdit()
{
    if (!dmDb || !dmDb->tabBeing->Active() || dmDb->tabBeing->IsEmpty())
        return;
    // Joins a row's six cells with colons. For example, Levels of 1, 0, 0, 2, 0, 0 give
    // "1:0:0:2:0:0".
    auto joined = [this](int row) {
        QStringList cells;
        for (int column = 1; column < 7; ++column)
            cells.append(grid->item(row, column)->text());
        return cells.join(u':');
    };
    // The rows become script strings: only numbers and signs may pass.
    auto clean = [](QString text) {
        text.remove(QRegularExpression(QStringLiteral("[^0-9+*:-]")));
        return text;
    };
    // A failed write to the creature stops here, so the scripts never get the adjustments of a
    // roll row that wasn't stored.
    if (!DataSetAction::run([this] {
            DbEnsureEditable editable(dmDb->tabBeing);
            for (int i = 0; i < 6; ++i)
                dmDb->tabBeing->FieldByName(AbilityRollTable::Abilities().at(i) + QStringLiteral("_roll"))
                    ->SetAsInteger(grid->item(rollRow, i + 1)->text().toInt());
        }))
        return;
    // The two rows are stored on the script's current record as V_Keep_AbilityLevels and
    // V_Keep_AbilityOther.
    if (manager)
        manager->RunScript(QStringLiteral("var c = global.Creatures.getRecord( ID );\n\rc.setVar( "
                                          "\"V_Keep_AbilityLevels\", \"%1\" );\n\rc.setVar( "
                                          "\"V_Keep_AbilityOther\", \"%2\" );\n\r")
                               .arg(clean(joined(1)), clean(joined(2))));
    // Reloading shows what the scripts computed from the new rolls and adjustments.
    LoadAbilityRolls();
}

// For example, dragging column 2 (Dex) onto column 5 (Wis) swaps their rolls; any drop outside the
// roll row, outside columns 1–6 or onto the same column changes nothing.
bool TformAbilityScores::DropRoll(int fromRow, int fromColumn, int toRow, int toColumn)
{
    if (fromRow != rollRow || toRow != rollRow || fromColumn < 1 || fromColumn > 6 || toColumn < 1
        || toColumn > 6 || fromColumn == toColumn)
        return false;
    // Both setText calls run with m_loading set, so the swap ends in a single gridCellEdit instead
    // of one per changed cell.
    m_loading = true;
    const QString from = grid->item(rollRow, fromColumn)->text();
    grid->item(rollRow, fromColumn)->setText(grid->item(rollRow, toColumn)->text());
    grid->item(rollRow, toColumn)->setText(from);
    m_loading = false;
    gridCellEdit();
    return true;
}

bool TformAbilityScores::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != grid->viewport())
        return QDialog::eventFilter(watched, event);
    const auto isRoll = [](const QModelIndex &at) {
        return at.isValid() && at.row() == rollRow && at.column() >= 1 && at.column() <= 6;
    };
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const QModelIndex at = grid->indexAt(mouse->position().toPoint());
        // A new press always drops any drag left over from before.
        endRollDrag();
        // Only a roll can be dragged; the drag begins once the mouse has moved a little, so a plain
        // click still selects or edits the cell.
        if (mouse->button() == Qt::LeftButton && isRoll(at)) {
            m_dragRow = at.row();
            m_dragColumn = at.column();
            m_pressAt = mouse->position().toPoint();
        }
        break;
    }
    case QEvent::MouseMove: {
        if (m_dragRow < 0)
            break;
        const QPoint position = static_cast<QMouseEvent *>(event)->position().toPoint();
        // The drag starts only after a Manhattan distance of 4 pixels, so a small jitter during a
        // click does not start it.
        if (!m_dragging && (position - m_pressAt).manhattanLength() < 4)
            break;
        m_dragging = true;
        // The cursor tells whether the cell under it takes the roll.
        const QModelIndex at = grid->indexAt(position);
        const bool takes = isRoll(at) && at.column() != m_dragColumn;
        grid->viewport()->setCursor(takes ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
        // Returning true keeps the table from treating the move as a selection drag.
        return true;
    }
    case QEvent::MouseButtonRelease: {
        // A release without a started drag is passed on to the table, so the click selects or
        // edits the cell as usual.
        if (!m_dragging) {
            endRollDrag();
            break;
        }
        const QModelIndex at = grid->indexAt(static_cast<QMouseEvent *>(event)->position().toPoint());
        // Copied before endRollDrag resets them to -1.
        const int fromRow = m_dragRow, fromColumn = m_dragColumn;
        endRollDrag();
        // A release outside every cell drops nothing. DropRoll itself rejects targets that are not
        // other rolls.
        if (at.isValid())
            DropRoll(fromRow, fromColumn, at.row(), at.column());
        return true;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void TformAbilityScores::endRollDrag()
{
    // The cursor was only changed once dragging began, so only then is it reset.
    if (m_dragging)
        grid->viewport()->unsetCursor();
    m_dragging = false;
    m_dragRow = m_dragColumn = -1;
}
