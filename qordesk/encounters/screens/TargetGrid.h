#pragma once

#include "qordesk/encounters/ActionTargetList.h"
#include "qordesk/encounters/screens/EncountersScreensGlobal.h"

#include <QList>

class QTableWidget;

// The grid of creatures a current creature can target, shared by the action window's targets page and
// the target selection window: the same columns, rows and selection of the stored targets.
class QORDESK_ENCOUNTERS_SCREENS_EXPORT TargetGrid
{
public:
    enum Column { Stat, Party, Name, Hp, Ac, Status, Conditions, Id, ColumnCount };

    // Headings, the hidden ID and whole-row selection of several rows.
    static void Build(QTableWidget *grid);
    // One row per creature, in the list's order.
    static void Fill(QTableWidget *grid, const QList<ActionTargetList::Row> &rows);
    // Selects the rows the stored target text names and shows the first of them (else the top); the
    // number selected. A grid that is hidden meanwhile (its page behind another) shows them when it
    // next shows: its size until then says nothing of where the rows will stand.
    static int Reselect(QTableWidget *grid, const QList<ActionTargetList::Row> &rows, const QString &stored);
    // Brings the first selected row into view, or the top when none is, from its first column.
    static void ShowFirstChosen(QTableWidget *grid);
    // The creatures of the selected rows, in the grid's order.
    static QList<ActionTargetList::Row> Chosen(
        const QTableWidget *grid, const QList<ActionTargetList::Row> &rows);
};
