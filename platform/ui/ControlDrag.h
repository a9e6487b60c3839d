#pragma once

#include "platform/ui/PlatformUiGlobal.h"

#include <QPointer>
#include <QString>
#include <QWidget>

// Dragging records from one control onto another inside the program. The drag carries no data: the
// target asks which control it came from, as the drag-and-drop rules work on the source control.
// Any widget can take part as a target by accepting the mime type in its drag handlers.
class PLATFORM_UI_EXPORT ControlDrag
{
public:
    enum TDragState { dsDragEnter, dsDragLeave, dsDragMove };

    static QString mimeType();
    // Runs a drag from the source until the button is released; returns whether it was dropped.
    static bool execute(QWidget *source);
    // The control a drag in progress started from, or none.
    static QWidget *source();
    // Marks a drag as running from the source (also used where no real drag can run, as in tests).
    static void begin(QWidget *source);
    static void end();
    // Ends a drag in progress as if it had been dropped nowhere.
    static void cancel();

private:
    static QPointer<QWidget> s_source;
};
