#pragma once

#include "qordesk/shell/ShellGlobal.h"

#include <QString>

#include <memory>

class ProgramContext;
class TformListSelect;
class TformMain;
class TformSplash;
class TformUserScript;

// The program's windows and its context for one run, made in the order in which later ones rely on
// earlier ones: the main window (hidden and disabled until the splash closes), the splash, the program
// context (data modules, script host, manager), then the shared windows. Destroyed in the reverse order,
// so nothing outlives what it uses.
class QORDESK_SHELL_EXPORT ProgramForms
{
public:
    ProgramForms();
    ~ProgramForms();
    ProgramForms(const ProgramForms &) = delete;
    ProgramForms &operator=(const ProgramForms &) = delete;

    // `programFolder` holds the database folder and the shipped schema.
    void Create(const QString &programFolder);

    TformMain *MainWindow() const { return m_main.get(); }

private:
    // In the order of creation; members are destroyed in the reverse order.
    std::unique_ptr<TformMain> m_main;
    std::unique_ptr<ProgramContext> m_context;
    std::unique_ptr<TformListSelect> m_listSelect;
    std::unique_ptr<TformUserScript> m_userScript;
};
