#pragma once

#include "qordesk/core/CoreGlobal.h"

#include <QString>
#include <QVariant>

class TDataSet;

// Opening the screen that edits a record: the item editor for item tables, the abilities window for
// ability tables, and for any other data set the screen its table definition names.
class QORDESK_CORE_EXPORT RecordScreens
{
public:
    // The locator is "table description:field:screen class". Moves that table to the record whose field
    // holds the value and shows the screen modally; true only when the record was found and a screen
    // was shown. A locator without two ":" does nothing.
    static bool ShowRecordOnScreen(const QString &locator, const QVariant &value);
    // Opens the editing screen of the data set's current record; false when nothing names one.
    static bool EditRecord(TDataSet *dataSet);
    // Moves the items to the item of the weapons' current row; when the creature has no such item (it
    // was deleted or given away) the items stay where they were and the user is told.
    static bool LocateWeaponItem(TDataSet *weapons, TDataSet *items);
};
