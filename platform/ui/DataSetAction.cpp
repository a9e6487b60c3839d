#include "platform/ui/DataSetAction.h"

#include "platform/db/EAbort.h"
#include "platform/db/EDatabaseError.h"
#include "platform/sys/Dialogs.h"

bool DataSetAction::run(const std::function<void()> &step)
{
    try {
        step();
        return true;
    } catch (const EDatabaseError &error) {
        Dialogs::error(error.message());
    } catch (const EAbort &) {
    }
    return false;
}
