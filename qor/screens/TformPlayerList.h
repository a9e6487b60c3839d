#pragma once

#include "qor/screens/QorScreensGlobal.h"

#include <QWidget>

class QTableWidget;
class TformConfig;

// "Player List": the players a server has let in, with their machines' addresses.
class QOR_SCREENS_EXPORT TformPlayerList : public QWidget
{
    Q_OBJECT

public:
    explicit TformPlayerList(TformConfig *configWindow);

    TformConfig *configWindow;
    QTableWidget *grid;

    void showPlayers();
};
