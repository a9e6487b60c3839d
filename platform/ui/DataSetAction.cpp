#include "platform/ui/DataSetAction.h"

#include "platform/db/EAbort.h"
#include "platform/db/EDatabaseError.h"
#include "platform/db/TDataSet.h"
#include "platform/sys/Dialogs.h"

namespace {

DataSetAction::ErrorRoute &route()
{
    static DataSetAction::ErrorRoute installed;
    return installed;
}

} // namespace

bool DataSetAction::run(const std::function<void()> &step)
{
    try {
        if (route().stepStarts)
            route().stepStarts();
        step();
        return true;
    } catch (const EDatabaseError &error) {
        if (!route().explain || !route().explain(error.message()))
            Dialogs::error(error.message());
    } catch (const EAbort &) {
    }
    return false;
}

bool DataSetAction::applyFilter(TDataSet &dataSet, const QString &text, bool filtered)
{
    const QString before = dataSet.Filter();
    try {
        // Switched off first: a text that does not read can still be put aside.
        if (!filtered)
            dataSet.SetFiltered(false);
        dataSet.SetFilter(text);
        dataSet.SetFiltered(filtered);
        return true;
    } catch (const EDatabaseError &error) {
        // The text may have been taken while filtering was off; the one in force comes back.
        try {
            dataSet.SetFilter(before);
        } catch (const EDatabaseError &) {
        }
        Dialogs::error(error.message());
        return false;
    }
}

void DataSetAction::SetErrorRoute(ErrorRoute route_)
{
    route() = std::move(route_);
}
