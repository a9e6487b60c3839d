#pragma once

#include "qorparts/QorPartsGlobal.h"
#include "qorparts/ToolBrDef.h"

#include <QPointer>
#include <QTabWidget>
#include <QToolBar>
#include <functional>

class TDataSource;

// The toolbar every screen carries. Through it the package keeps the screen cache for the run: per screen
// class the bounds the screen last floated at, whether it was docked or on top, and the live screen. A
// screen docks as a page of the main window's page control (PrimaryDockSite) or floats as a window of its
// own; screens are freed when closed, so the cache is what carries their placement to the next opening.
class QORPARTS_EXPORT QORtoolbar : public QToolBar
{
    Q_OBJECT

public:
    // Receives every press of a button added with addButton: its caption is the verb the program acts on.
    using ButtonHook = std::function<void(QORtoolbar *toolbar, const QString &caption)>;

    // Construct it in the screen's own constructor (the screen class has Q_OBJECT: the cache knows it by
    // its class name), with the screen or a widget already inside it as parent, once the screen has its
    // design size: a screen class seen before then gets back its bounds, docked and on-top state. A Docked
    // or OnTop that the screen's design sets afterwards wins over the cache.
    explicit QORtoolbar(QWidget *parent);
    ~QORtoolbar() override;

    // Finds the live screen of that class or creates one through the screen registry; with show, makes
    // it visible and brings it (or its page and the main window) to the front. None for a name that is
    // not registered.
    static QWidget *create(const QString &className, bool show);
    static ToolBrDef *findCache(const QString &className);

    // The main window's page control, set once by the program; without it screens only float.
    static QTabWidget *PrimaryDockSite();
    static void SetPrimaryDockSite(QTabWidget *site);

    // The program's shared handler of button captions, set once.
    static void SetButtonHook(ButtonHook hook);
    // A button whose caption goes to the button hook when pressed.
    QAction *addButton(const QString &caption);

    bool Docked() const { return m_docked; }
    void SetDocked(bool docked);
    bool OnTop() const { return m_onTop; }
    void SetOnTop(bool onTop);

    // The screen's main data source and grid, for the program's toolbar verbs.
    TDataSource *DataSource() const { return m_dataSource; }
    void SetDataSource(TDataSource *dataSource) { m_dataSource = dataSource; }
    QWidget *DataGrid() const { return m_dataGrid; }
    void SetDataGrid(QWidget *grid) { m_dataGrid = grid; }

    // The screen this toolbar belongs to, docked or floating.
    QWidget *form() const { return m_form; }

private:
    bool dockedInPlace() const;
    void dockForm(QTabWidget *site);
    void floatForm(QTabWidget *site);
    Qt::WindowFlags withOnTop(Qt::WindowFlags flags) const;

    QPointer<QWidget> m_form;
    ToolBrDef *m_cacheRecord = nullptr;
    bool m_docked = false;
    bool m_onTop = false;
    TDataSource *m_dataSource = nullptr;
    QPointer<QWidget> m_dataGrid;
    Qt::WindowFlags m_windowFlags = Qt::Window; // the screen's own window flags when it docked
};
