#include "qordesk/encounters/screens/TargetGrid.h"

#include "qordesk/creatures/screens/EncounterPictures.h"
#include "qordesk/encounters/ActionScripts.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableWidget>

namespace {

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
    return party == 10 ? QStringLiteral("Player") : party == 11 ? QStringLiteral("Opponent") : QString();
}

} // namespace

void TargetGrid::Build(QTableWidget *grid)
{
    grid->setColumnCount(ColumnCount);
    grid->setHorizontalHeaderLabels({ QStringLiteral("Stat"), QStringLiteral("Party"),
        QStringLiteral("Target Name"), QStringLiteral("HP"), QStringLiteral("AC"),
        QStringLiteral("Action Status"), QStringLiteral("Effects/Conditions"), QStringLiteral("ID") });
    grid->setColumnHidden(Id, true);
    // Pictures only.
    grid->setColumnWidth(Stat, 30);
    grid->setColumnWidth(Party, 35);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // A click chooses one target; Ctrl and Shift add to the choice.
    grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
}

void TargetGrid::Fill(QTableWidget *grid, const QList<ActionTargetList::Row> &rows)
{
    grid->setRowCount(rows.size());
    for (int row = 0; row < rows.size(); ++row) {
        const ActionTargetList::Row &target = rows.at(row);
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
            QTableWidgetItem *item = grid->item(row, picture.column);
            item->setIcon(EncounterPictures::Of(picture.value));
            item->setToolTip(picture.words);
        }
    }
}

int TargetGrid::Reselect(QTableWidget *grid, const QList<ActionTargetList::Row> &rows, const QString &stored)
{
    grid->setUpdatesEnabled(false);
    grid->clearSelection();
    int first = -1, count = 0;
    for (int row = 0; row < rows.size() && row < grid->rowCount(); ++row)
        if (!stored.isEmpty() && ActionScripts::NamesTarget(stored, rows.at(row).id)) {
            // Through the selection model: selectRow would replace the choice under this selection mode.
            grid->selectionModel()->select(
                grid->model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
            if (first < 0)
                first = row;
            ++count;
        }
    if (first >= 0 && grid->item(first, Name))
        grid->scrollToItem(grid->item(first, Name));
    else
        grid->scrollToTop();
    grid->setUpdatesEnabled(true);
    return count;
}

QList<ActionTargetList::Row> TargetGrid::Chosen(
    const QTableWidget *grid, const QList<ActionTargetList::Row> &rows)
{
    QList<ActionTargetList::Row> chosen;
    for (int row = 0; row < grid->rowCount() && row < rows.size(); ++row)
        if (grid->item(row, Name) && grid->item(row, Name)->isSelected())
            chosen.append(rows.at(row));
    return chosen;
}
