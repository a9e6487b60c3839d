/*
 * Finds the live creature screens by class name through the program frame's screen cache and casts
 * them to the narrow interfaces they implement. No live screen, or a screen lacking the interface,
 * yields null.
 */
#include "qordesk/core/services/CreatureServices.h"

#include "qordesk/core/services/ProgramFrame.h"

namespace {

template<typename Interface>
Interface *liveScreen(const char *className)
{
    // dynamic_cast of a null pointer is null too, so callers check one result for both cases.
    return dynamic_cast<Interface *>(ProgramFrame::Current().LiveScreen(QString::fromLatin1(className)));
}

}

CreatureServices::ListOptionsScreen *CreatureServices::ListOptions()
{
    return liveScreen<ListOptionsScreen>("TformCreatureListOptions");
}

CreatureServices::ItemEditorScreen *CreatureServices::ItemEditor()
{
    return liveScreen<ItemEditorScreen>("TformItem");
}

CreatureServices::ConditionsScreen *CreatureServices::Conditions()
{
    return liveScreen<ConditionsScreen>("TfrmCreatureConditions");
}

CreatureServices::CreatureListScreen *CreatureServices::CreatureList()
{
    return liveScreen<CreatureListScreen>("TformCreatureList");
}

CreatureServices::ItemEditorScreen *CreatureServices::AsItemEditor(QObject *screen)
{
    return dynamic_cast<ItemEditorScreen *>(screen);
}

CreatureServices::ConditionsScreen *CreatureServices::AsConditions(QObject *screen)
{
    return dynamic_cast<ConditionsScreen *>(screen);
}
