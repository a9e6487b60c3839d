#pragma once

#include "qordesk/encounters/screens/EncountersScreensGlobal.h"

#include <QWidget>

class QAction;
class QORtoolbar;
class QorTemplGrid;

// "Expiry/Update": the conditions whose end the game clock has reached, each ticked; "Process" deletes
// the ones still ticked and recalculates each creature that lost one, once. A screen docked in the main
// window, so that the game goes on while the game master decides.
class QORDESK_ENCOUNTERS_SCREENS_EXPORT TformExpiryUpdate : public QWidget
{
    Q_OBJECT
public:
    explicit TformExpiryUpdate(QWidget *parent = nullptr);
    ~TformExpiryUpdate() override;

    // Opens the expiry list, fills this list from the clock as it stands and shows it modally when it is
    // not empty; false when nothing had expired.
    bool ListExpired();
    // The toolbar's handler: "Process" removes the ticked conditions and closes the screen.
    void GenToolBar(QAction *sender);

    QORtoolbar *toolbar = nullptr;
    QAction *tbProcess = nullptr;
    QorTemplGrid *grid = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
};

// The expiry update window while it exists; none otherwise.
extern QORDESK_ENCOUNTERS_SCREENS_EXPORT TformExpiryUpdate *formExpiryUpdate;
