#pragma once

#include "qordesk/encounters/screens/EncountersScreensGlobal.h"

#include <QDialog>

class QAction;
class QORtoolbar;
class QorTemplGrid;

// "Select Choices": the conditions whose end the game clock has reached, each ticked; "Process" deletes
// the ones still ticked and recalculates each creature that lost one, once.
class QORDESK_ENCOUNTERS_SCREENS_EXPORT TformExpiryUpdate : public QDialog
{
    Q_OBJECT
public:
    explicit TformExpiryUpdate(QWidget *parent = nullptr);
    ~TformExpiryUpdate() override;

    // Fills the list from the clock as it stands and shows it modally when it is not empty; false when
    // nothing had expired.
    bool ListExpired();
    // The toolbar's handler: "Process" removes the ticked conditions and closes; any button closes.
    void GenToolBar(QAction *sender);

    QORtoolbar *toolbar = nullptr;
    QAction *tbProcess = nullptr;
    QorTemplGrid *grid = nullptr;
};

// The expiry update window while it exists; none otherwise.
extern QORDESK_ENCOUNTERS_SCREENS_EXPORT TformExpiryUpdate *formExpiryUpdate;
