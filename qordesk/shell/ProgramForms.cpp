#include "qordesk/shell/ProgramForms.h"

#include "qordesk/core/services/ProgramContext.h"
#include "qordesk/shell/TformListSelect.h"
#include "qordesk/shell/TformMain.h"
#include "qordesk/shell/TformPref.h"
#include "qordesk/shell/TformResourceMon.h"
#include "qordesk/shell/TformSplash.h"
#include "qordesk/shell/TformUserScript.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTimer>

ProgramForms::ProgramForms() = default;

ProgramForms::~ProgramForms()
{
    // A splash that closed frees itself later; once the event loop has ended that has to happen here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete formSplash;
    // The preferences window was made for this run, without owner.
    delete TformPref::Existing();
}

void ProgramForms::Create(const QString &programFolder)
{
    // Until the main window shows, the splash closing must not end the program by itself; the splash
    // decides and turns this back on.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    // Shown first, so the user sees the program start while the windows and data modules are made; they
    // are made while its tick is awaited.
    new TformSplash();
    m_main = std::make_unique<TformMain>();
    m_context = std::make_unique<ProgramContext>(programFolder);
    m_listSelect = std::make_unique<TformListSelect>();
    m_userScript = std::make_unique<TformUserScript>();
    TformResourceMon::Instance();
    m_main->BindDataControls();
    // Once the message loop runs, the tick's preparation is done while the tick is awaited.
    QTimer::singleShot(0, formSplash, &TformSplash::PrepareDuringWait);
}
