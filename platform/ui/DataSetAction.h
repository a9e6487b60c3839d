#pragma once

#include "platform/ui/PlatformUiGlobal.h"

#include <QString>

#include <functional>

class TDataSet;

// A step the user asked of a data set (a move, a post, a cell's value): an error of the data set is shown
// to the user and ends the step, as does an abort (EAbort), which shows nothing.
class PLATFORM_UI_EXPORT DataSetAction
{
public:
    // False when an error or an abort ended the step.
    static bool run(const std::function<void()> &step);

    // Applies a filter the user typed. A malformed one is refused with its reason and the filter in force
    // stays; false then.
    static bool applyFilter(TDataSet &dataSet, const QString &text, bool filtered);

    // The program's own account of a database error that ended a step, for the errors it knows how to
    // explain (and mend, such as a duplicate insert it cancels): `explain` gives true when it told the
    // user; any other error is shown by its own text. `stepStarts` runs as each step begins, so the account
    // never blames a data set that failed in an earlier step.
    struct ErrorRoute
    {
        std::function<void()> stepStarts;
        std::function<bool(const QString &message)> explain;
    };
    static void SetErrorRoute(ErrorRoute route);
};
