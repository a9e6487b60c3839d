#pragma once

#include "qordesk/encounters/screens/EncountersScreensGlobal.h"

#include <functional>

class QAction;
class QDialog;
class TDateTimePicker;
class QWidget;
class TDBEdit;
class TDataSource;

// The encounter windows' part of the start-up: the turn window and the expiry list as screens, the game
// date dialog behind the date fields, the expiry update after each move of the game clock, the
// initiative roll entry behind "InitiativeEdit", and the turn window's clock following the game clock.
class QORDESK_ENCOUNTERS_SCREENS_EXPORT EncounterScreens
{
public:
    // Done once, after the program's windows are made.
    static void Install();
    // Shows a dialog of these windows modally, or lets a test's dialog hook answer for it, running the
    // dialog's own "Ok" step for an Ok answer: 1 for "Ok", 2 otherwise.
    static int RunModal(QDialog &dialog, const std::function<void()> &okStep = {});
    // An edit box named `name` on a field of the source's current record.
    // The game clock's day in the date picker and its time of day in the time picker.
    static void ShowClock(TDateTimePicker *date, TDateTimePicker *time, double value);
    static TDBEdit *FieldEdit(
        QWidget *parent, const char *name, TDataSource *source, const char *field, bool readOnly = false);
    // The main window's action of that name, from either of its action lists; none without it.
    static QAction *MainAction(const char *name);
};
