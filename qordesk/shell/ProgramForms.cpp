#include "qordesk/shell/ProgramForms.h"

#include "qordesk/core/QORmanager.h"
#include "qordesk/core/TdbCreature.h"
#include "qordesk/core/TdmAccessDb.h"
#include "qordesk/core/TdmDb.h"
#include "qordesk/shell/TformListSelect.h"
#include "qordesk/shell/TformMain.h"
#include "qordesk/shell/TformSplash.h"

#include <QCoreApplication>
#include <QGuiApplication>

ProgramForms::ProgramForms() = default;

ProgramForms::~ProgramForms()
{
    // A splash that closed frees itself later; once the event loop has ended that has to happen here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete formSplash;
}

void ProgramForms::Create(const QString &programFolder)
{
    m_main = std::make_unique<TformMain>();
    // Until the main window shows, the splash closing must not end the program by itself; the splash
    // decides and turns this back on.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    // Shown at once, so the user sees the program start while the data modules are made.
    new TformSplash();
    m_gameData = std::make_unique<TdmDb>(programFolder);
    m_creatureData = std::make_unique<TdbCreature>(*m_gameData);
    m_sharedSources = std::make_unique<TdmAccessDb>(*m_gameData, *m_creatureData);
    m_listSelect = std::make_unique<TformListSelect>();
    if (manager)
        manager->SetMainWindow(m_main.get());
    m_main->BindDataControls();
}
