#pragma once

#include "qordesk/encounters/screens/EncountersScreensGlobal.h"

#include <QWidget>

#include <memory>

class QORtoolbar;
class QTabWidget;
class QorDBgrid;
class TDBNavigator;
class TDataSource;
class TTable;

// "Expiry List": every condition of every creature with the time it has left, to be edited.
class QORDESK_ENCOUNTERS_SCREENS_EXPORT TformExpireList : public QWidget
{
    Q_OBJECT
public:
    explicit TformExpireList(QWidget *parent = nullptr);
    ~TformExpireList() override;

    // A new row: the current creature's, timed from the game clock.
    void tabExpiresNewRecord();
    // The time left of the table's current row ("Durn"); none while the row has no end.
    void tabExpiresCalcFields();
    // Before a row is posted: the rounds from its reference time to the clock go into RoundsLeft and,
    // unless the condition is exempt ("N/A"), into Duration.
    void tabExpiresBeforePost();
    // The rows as they now stand, with the time left from the clock; a row being edited is left alone.
    void ShowCurrentRows();

    std::unique_ptr<TTable> tabExpires;
    TDataSource *dsExpires = nullptr;
    QORtoolbar *toolbar = nullptr;
    QorDBgrid *grd = nullptr;
    QTabWidget *pages = nullptr;
    TDBNavigator *navExpires = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
};

extern QORDESK_ENCOUNTERS_SCREENS_EXPORT TformExpireList *formExpireList;
