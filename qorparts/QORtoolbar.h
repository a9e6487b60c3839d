#pragma once

#include "qorparts/QorPartsGlobal.h"
#include "qorparts/ToolBrDef.h"

#include <QPointer>
#include <QTabWidget>
#include <QToolBar>
#include <functional>

class QCheckBox;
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
    // The profile text the screen class keeps for the run; a save handler may change it.
    using TProfileEvent = std::function<void(QObject *sender, QString &profile)>;
    using TNotifyEvent = std::function<void(QObject *sender)>;

    // Construct it in the screen's own constructor (the screen class has Q_OBJECT: the cache knows it by
    // its class name), with the screen or a widget already inside it as parent, once the screen has its
    // design size: a screen class seen before then gets back its bounds, docked and on-top state. A Docked
    // or OnTop that the screen's design sets afterwards wins over the cache. `onProfileLoad` is handed
    // the profile the class's last instance saved (empty for the first).
    explicit QORtoolbar(QWidget *parent, TProfileEvent onProfileLoad = {});
    ~QORtoolbar() override;

    // Finds the live screen of that class or creates one through the screen registry; with show, makes
    // it visible and brings it (or its page and the main window) to the front. None for a name that is
    // not registered.
    static QWidget *create(const QString &className, bool show);
    static ToolBrDef *findCache(const QString &className);
    // Makes a screen visible and brings it to the front: its page and the main window when it is docked,
    // its own window otherwise.
    static void ShowForm(QWidget *form);
    // Hides a screen that lives on when closed: its page when it is docked, so no empty page stays
    // behind, its own window otherwise.
    static void HideForm(QWidget *form);

    // Named profiles are not kept: both do nothing.
    static void saveProfile(const QString &profileName);
    static void loadProfile(const QString &profileName);

    // The main window's page control, set once by the program; without it screens only float.
    static QTabWidget *PrimaryDockSite();
    static void SetPrimaryDockSite(QTabWidget *site);

    // The program's shared handler of button captions, set once.
    static void SetButtonHook(ButtonHook hook);
    // A button whose caption goes to the button hook when pressed.
    QAction *addButton(const QString &caption);

    bool Docked() const { return m_def.docked; }
    void SetDocked(bool docked);
    bool OnTop() const { return m_def.onTop; }
    // Also runs the on-top box's click handler, with no sender.
    void SetOnTop(bool onTop);
    // Kept for the program; the toolbar itself does nothing with it.
    bool DeleteOnHide() const { return m_def.deleteOnHide; }
    void SetDeleteOnHide(bool deleteOnHide) { m_def.deleteOnHide = deleteOnHide; }

    // A stay-on-top box whose click the toolbar takes over: the screen hands the box's click handler
    // here instead of connecting it, so a click on the box runs nothing of the screen's and SetOnTop
    // runs the handler.
    QCheckBox *OnTopControl() const;
    void SetOnTopControl(QCheckBox *box, TNotifyEvent onClick);

    const TProfileEvent &OnProfileLoad() const { return m_onProfileLoad; }
    // Called when the toolbar goes with the profile text; what it leaves there is handed to the next
    // instance's OnProfileLoad. Without one the profile is emptied.
    const TProfileEvent &OnProfileSave() const { return m_onProfileSave; }
    void SetOnProfileSave(TProfileEvent handler) { m_onProfileSave = std::move(handler); }

    // The screen's main data source and grid, for the program's toolbar verbs.
    TDataSource *DataSource() const { return m_dataSource; }
    void SetDataSource(TDataSource *dataSource) { m_dataSource = dataSource; }
    QWidget *DataGrid() const { return m_dataGrid; }
    void SetDataGrid(QWidget *grid) { m_dataGrid = grid; }

    // The screen this toolbar belongs to, docked or floating.
    QWidget *form() const { return m_def.form; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool dockedInPlace() const;
    void dockForm(QTabWidget *site);
    void floatForm(QTabWidget *site);
    Qt::WindowFlags withOnTop(Qt::WindowFlags flags) const;
    int ownControlsRight() const;

    // The toolbar's own settings: docked, on top, delete-on-hide, its screen and a scratch profile.
    ToolBrDef m_def;
    ToolBrDef *m_cacheRecord = nullptr;
    QPointer<QCheckBox> m_onTopControl;
    TNotifyEvent m_onTopClick; // the box's click handler, taken over
    bool m_inOnTopClick = false;
    TProfileEvent m_onProfileLoad;
    TProfileEvent m_onProfileSave;
    TDataSource *m_dataSource = nullptr;
    QPointer<QWidget> m_dataGrid;
    Qt::WindowFlags m_windowFlags = Qt::Window; // the screen's own window flags when it docked
};
