#include "qordesk/shell/ProgramForms.h"

#include "qordesk/core/services/ProgramContext.h"
#include "qordesk/shell/TformListSelect.h"
#include "qordesk/shell/TformMain.h"
#include "qordesk/shell/TformResourceMon.h"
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
    m_context = std::make_unique<ProgramContext>(programFolder);
    m_listSelect = std::make_unique<TformListSelect>();
    // The last of the forms: made while the splash's tick is awaited, not before the splash shows.
    TformResourceMon::Instance();
    m_main->BindDataControls();
}
