#pragma once

#include "platform/ui/PlatformUiGlobal.h"

#include <functional>

// A step the user asked of a data set (a move, a post, a cell's value): an error of the data set is shown
// to the user and ends the step, as does an abort (EAbort), which shows nothing.
class PLATFORM_UI_EXPORT DataSetAction
{
public:
    // False when an error or an abort ended the step.
    static bool run(const std::function<void()> &step);
};
