/*
 * Keeps one modifier editor and one modifier viewer for the whole run behind guarded pointers,
 * making each on first request and scheduling its deletion when the application quits. Bind pushes
 * one data source into both windows, editor first. Install registers Bind with the manager and
 * adds three commands that open the editor over creatures, items or every item instance. Because
 * the pointers turn null when a window is destroyed, Editor and Viewer make a fresh window after
 * Release or after the quit-time deletion.
 */
#include "qordesk/creatures/screens/ModifierWindows.h"

#include "platform/db/TTable.h"
#include "platform/sys/Dialogs.h"
#include "qordesk/core/data/DetachedMaster.h"
#include "qordesk/core/data/TdmAccessDb.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/services/QORmanager.h"
#include "qordesk/creatures/screens/TformModifier.h"
#include "qordesk/creatures/screens/TformMods.h"
#include "qordesk/shell/OwnCommands.h"
#include "qorparts/ScreenRegistry.h"
#include "qorparts/data/QorTable.h"

#include <QCoreApplication>
#include <QPointer>

namespace {

// Guarded pointers turn null when their window is destroyed, which is how Editor() and Viewer()
// notice a freed window and build a new one.
QPointer<TformMods> editor;
QPointer<TformModifier> viewer;

// Returns false when there is no manager or no source, so the command reports that nothing was
// opened; the field names Name, Vars and Desc are the same for every caller here.
bool editModifiers(const QString &title, TDataSource *source)
{
    if (!manager || !source)
        return false;
    manager->EditModifiers(
        title, source, QStringLiteral("Name"), QStringLiteral("Vars"), QStringLiteral("Desc"));
    return true;
}

} // namespace

TformMods *ModifierWindows::Editor()
{
    if (!editor) {
        editor = new TformMods;
        // The window has no parent, so the quit signal is what frees it.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, editor, &QObject::deleteLater);
    }
    return editor;
}

TformModifier *ModifierWindows::Viewer()
{
    if (!viewer) {
        viewer = new TformModifier;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, viewer, &QObject::deleteLater);
    }
    return viewer;
}

void ModifierWindows::Bind(TDataSource *source, bool withOptions)
{
    Editor()->SetOwnerSource(source, withOptions);
    Viewer()->SetOwnerSource(source, withOptions);
}

void ModifierWindows::Release()
{
    // Deleting through a null QPointer does nothing, so Release is harmless when a window was
    // never made or is already gone.
    delete editor;
    delete viewer;
}

bool ModifierWindows::ItemsModifierUpdate()
{
    if (!dmAccessDb || !dmDb
        || !Dialogs::confirm(QStringLiteral(
            "This will update the inherited\n modifiers for EVERY item.\nAre you really sure?")))
        return true;
    // Both item tables cover the items of every creature for the walk: the editor is bound to the one,
    // the collection walks the other.
    const DetachedMaster allItems(dmAccessDb->dsItemInst->DataSet()
            ? qobject_cast<TTable *>(dmAccessDb->dsItemInst->DataSet())
            : nullptr);
    // Both DetachedMaster objects live until the function returns, so they hold for the binding
    // below and for the whole walk.
    const DetachedMaster allListedItems(dmDb->tabCreatureItemList);
    editModifiers(QStringLiteral("Item"), dmAccessDb->dsItemInst);
    // The editor must already be bound to the item instances by the call above before the walk
    // over ITEMINST starts.
    Editor()->CollectModifiers(QStringLiteral("ITEMINST"), true, QStringLiteral(":ALL:"));
    return true;
}

void ModifierWindows::Install()
{
    InstallModifierWindows(&ModifierWindows::Bind);
    OwnCommands::Install(QStringLiteral("CreatureModifiers"),
        [] { return editModifiers(QStringLiteral("Creature"), dmAccessDb ? dmAccessDb->dsBeing : nullptr); });
    OwnCommands::Install(QStringLiteral("ItemsModifiers"), [] {
        // The items screen is shown first only when it is registered; the editor opens either way.
        if (manager && ScreenRegistry::isRegistered(QStringLiteral("TformItems")))
            manager->ShowScreen(QStringLiteral("TformItems"), false, true);
        return editModifiers(QStringLiteral("Item"), dmAccessDb ? dmAccessDb->dsItems : nullptr);
    });
    OwnCommands::Install(QStringLiteral("ItemsModifierUpdate"), &ModifierWindows::ItemsModifierUpdate);
}
