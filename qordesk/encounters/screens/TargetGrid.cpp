/*
 * Builds, fills and reads a QTableWidget of creatures that can be targeted, with grid rows in the
 * same order as the caller's row list, so a row index is also an index into that list. Build must
 * run first: it sets the columns and attaches a helper that scrolls to the first chosen row once
 * the grid shows. Reselect selects the rows whose ids the stored target text names. Chosen reads
 * the selected rows back as list entries.
 */
#include "qordesk/encounters/screens/TargetGrid.h"

#include "qordesk/creatures/screens/EncounterPictures.h"
#include "qordesk/encounters/ActionScripts.h"

#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QTableWidget>

namespace {

// Shows the first chosen row once the grid shows, when its targets were marked while it was hidden.
class ShowChosenWhenShown : public QObject
{
public:
    // The helper is a child of the grid, so it is deleted with the grid, and Reselect finds it
    // among the grid's children.
    explicit ShowChosenWhenShown(QTableWidget *grid)
        : QObject(grid)
        , m_grid(grid)
    {
        grid->installEventFilter(this);
    }

    bool pending = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only the first Show after a hidden Reselect scrolls. The flag is cleared first, so later
        // shows leave the user's scroll alone.
        if (pending && watched == m_grid && event->type() == QEvent::Show) {
            pending = false;
            TargetGrid::ShowFirstChosen(m_grid);
        }
        // Returning false lets the grid handle every event as usual.
        return false;
    }

private:
    QTableWidget *m_grid;
};

// Any value other than 1, 2 or 3, including 0, reads as "Not Present".
QString encounterStatusText(int status)
{
    switch (status) {
    case 1:
        return QStringLiteral("Active");
    case 2:
        return QStringLiteral("Defeated");
    case 3:
        return QStringLiteral("Defeated (XP processed)");
    default:
        return QStringLiteral("Not Present");
    }
}

QString partyText(int party)
{
    // Only 10 and 11 have words; any other party gets an empty tooltip.
    return party == 10 ? QStringLiteral("Player") : party == 11 ? QStringLiteral("Opponent") : QString();
}

} // namespace

void TargetGrid::Build(QTableWidget *grid)
{
    grid->setColumnCount(ColumnCount);
    grid->setHorizontalHeaderLabels({ QStringLiteral("Stat"), QStringLiteral("Party"),
        QStringLiteral("Target Name"), QStringLiteral("HP"), QStringLiteral("AC"),
        QStringLiteral("Action Status"), QStringLiteral("Effects/Conditions"), QStringLiteral("ID") });
    // The id column is filled but hidden, so each row keeps its id without showing it.
    grid->setColumnHidden(Id, true);
    // Pictures only.
    grid->setColumnWidth(Stat, 30);
    grid->setColumnWidth(Party, 35);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // A click chooses one target; Ctrl and Shift add to the choice.
    grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    new ShowChosenWhenShown(grid);
}

void TargetGrid::Fill(QTableWidget *grid, const QList<ActionTargetList::Row> &rows)
{
    // setRowCount trims or extends the grid to the list. Every cell gets a new item, and the table
    // deletes the item it replaces.
    grid->setRowCount(rows.size());
    for (int row = 0; row < rows.size(); ++row) {
        const ActionTargetList::Row &target = rows.at(row);
        // The Stat and Party cells have no text; they show only a picture and a tooltip.
        const QString cells[] = { QString(), QString(), target.name, QString::number(target.hp),
            QString::number(target.ac), target.status, target.conditions, QString::number(target.id) };
        for (int column = 0; column < ColumnCount; ++column)
            grid->setItem(row, column, new QTableWidgetItem(cells[column]));
        // Status and party as the creature list draws them; the words for the pointer.
        const struct
        {
            Column column;
            int value;
            QString words;
        } pictures[] = { { Stat, target.encounterStatus, encounterStatusText(target.encounterStatus) },
            { Party, target.party, partyText(target.party) } };
        for (const auto &picture : pictures) {
            // The item always exists, since the loop above has just set every column of this row.
            QTableWidgetItem *item = grid->item(row, picture.column);
            item->setIcon(EncounterPictures::Of(picture.value));
            item->setToolTip(picture.words);
        }
    }
}

int TargetGrid::Reselect(QTableWidget *grid, const QList<ActionTargetList::Row> &rows, const QString &stored)
{
    // Updates stay off while the selection is rebuilt, so the grid repaints once at the end.
    grid->setUpdatesEnabled(false);
    grid->clearSelection();
    int count = 0;
    // The loop stops at the shorter of the list and the grid. An empty stored text selects nothing
    // and returns 0.
    for (int row = 0; row < rows.size() && row < grid->rowCount(); ++row)
        if (!stored.isEmpty() && ActionScripts::NamesTarget(stored, rows.at(row).id)) {
            // Through the selection model: selectRow would replace the choice under this selection mode.
            grid->selectionModel()->select(
                grid->model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
            ++count;
        }
    // A grid that is hidden gets the flag set on its helper instead. A grid never passed to Build
    // has no helper, so nothing scrolls for it later.
    if (grid->isVisible())
        ShowFirstChosen(grid);
    else
        for (QObject *child : grid->children())
            if (auto *whenShown = dynamic_cast<ShowChosenWhenShown *>(child))
                whenShown->pending = true;
    grid->setUpdatesEnabled(true);
    return count;
}

void TargetGrid::ShowFirstChosen(QTableWidget *grid)
{
    int first = 0;
    // Whole-row selection marks every cell, so the name cell stands for the row; a row without a
    // name item counts as not selected.
    while (first < grid->rowCount() && !(grid->item(first, Name) && grid->item(first, Name)->isSelected()))
        ++first;
    if (first < grid->rowCount())
        grid->scrollTo(grid->model()->index(first, Stat));
    else
        grid->scrollToTop();
    // The row from its start: the status and party pictures and the name.
    grid->horizontalScrollBar()->setValue(0);
}

QList<ActionTargetList::Row> TargetGrid::Chosen(
    const QTableWidget *grid, const QList<ActionTargetList::Row> &rows)
{
    QList<ActionTargetList::Row> chosen;
    // Only rows present in both the grid and the list are read, so a list that is shorter than the
    // grid drops the extra rows.
    for (int row = 0; row < grid->rowCount() && row < rows.size(); ++row)
        if (grid->item(row, Name) && grid->item(row, Name)->isSelected())
            chosen.append(rows.at(row));
    return chosen;
}
