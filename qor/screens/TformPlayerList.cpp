/*
 * Shows the engine's players in a three-column grid whose first column is hidden. showPlayers
 * rebuilds every row from the engine's current list, so the grid changes only when it is called
 * again.
 */
#include "qor/screens/TformPlayerList.h"

#include "qor/QORnetwork.h"
#include "qor/screens/TformConfig.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

TformPlayerList::TformPlayerList(TformConfig *config)
    : configWindow(config)
{
    setObjectName(QStringLiteral("formPlayerList"));
    setWindowTitle(QStringLiteral("Player List"));
    resize(175, 272);
    grid = new QTableWidget(0, 3, this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setHorizontalHeaderLabels(
        { QStringLiteral("Socket"), QStringLiteral("Player"), QStringLiteral("Host IP") });
    // The hidden Socket column holds the player's 1-based position in the list.
    grid->setColumnHidden(0, true);
    grid->setColumnWidth(1, 65);
    grid->setColumnWidth(2, 68);
    // The last column takes any width left over, so the host address fills the window.
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->verticalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grid);
}

void TformPlayerList::showPlayers()
{
    const QList<NetworkEngine::Player> players = configWindow->network()->engine()->players();
    // Setting the row count to the list size removes the rows of players no longer listed; every
    // cell is then written anew.
    grid->setRowCount(int(players.size()));
    for (int row = 0; row < players.size(); ++row) {
        // The first player gets "1".
        grid->setItem(row, 0, new QTableWidgetItem(QString::number(row + 1)));
        grid->setItem(row, 1, new QTableWidgetItem(players[row].name));
        grid->setItem(row, 2, new QTableWidgetItem(players[row].hostAddress));
    }
}
