#include "qorparts/QORtoolbar.h"

#include "platform/ui/WindowKeeper.h"
#include "qorparts/ScreenRegistry.h"

#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QLayout>
#include <algorithm>
#include <deque>

namespace {

// One record per screen class, for the run; a deque keeps the records where they are as it grows.
std::deque<ToolBrDef> &tbList()
{
    static std::deque<ToolBrDef> list;
    return list;
}

QPointer<QTabWidget> &primaryDockSite()
{
    static QPointer<QTabWidget> site;
    return site;
}

QORtoolbar::ButtonHook &buttonHook()
{
    static QORtoolbar::ButtonHook hook;
    return hook;
}

} // namespace

QORtoolbar::QORtoolbar(QWidget *parent, TProfileEvent onProfileLoad)
    : QToolBar(parent)
    , m_onProfileLoad(std::move(onProfileLoad))
{
    m_def.toolbar = this;
    m_def.form = parent ? parent->window() : nullptr;
    setMinimumWidth(ownControlsRight());
    if (!m_def.form)
        return;
    // A docked screen's tab names what the screen shows now (the battle map names its map).
    connect(m_def.form, &QWidget::windowTitleChanged, this, [this](const QString &title) {
        if (QTabWidget *site = PrimaryDockSite())
            if (const int page = site->indexOf(m_def.form); page >= 0)
                site->setTabText(page, title);
    });
    const QString className = QString::fromLatin1(m_def.form->metaObject()->className());
    if (ToolBrDef *record = findCache(className)) {
        m_cacheRecord = record;
        record->form = m_def.form;
        m_def.form->setGeometry(record->bounds());
        SetDocked(record->docked);
        SetOnTop(record->onTop);
    } else {
        ToolBrDef &added = tbList().emplace_back();
        added.className = className;
        added.form = m_def.form;
        added.setBounds(m_def.form->geometry());
        added.onTop = m_def.onTop;
        m_cacheRecord = &added;
    }
    if (m_onProfileLoad)
        m_onProfileLoad(nullptr, m_cacheRecord->profile);
}

QORtoolbar::~QORtoolbar()
{
    if (!m_cacheRecord || !m_def.form)
        return;
    if (!m_def.docked)
        m_cacheRecord->setBounds(m_def.form->geometry());
    if (m_onProfileSave)
        m_onProfileSave(nullptr, m_cacheRecord->profile);
    else
        m_cacheRecord->profile.clear();
    m_cacheRecord->docked = m_def.docked;
    m_cacheRecord->onTop = m_def.onTop;
    // Another instance of the class may have taken the record over meanwhile; it stays the live one.
    if (m_cacheRecord->form == m_def.form)
        m_cacheRecord->form = nullptr;
}

QWidget *QORtoolbar::create(const QString &className, bool show)
{
    if (!ScreenRegistry::isRegistered(className))
        return nullptr;
    const ToolBrDef *record = findCache(className);
    QWidget *form = record && record->form ? record->form.data() : ScreenRegistry::create(className);
    if (form && show)
        ShowForm(form);
    return form;
}

void QORtoolbar::ShowForm(QWidget *form)
{
    QTabWidget *site = PrimaryDockSite();
    const int page = site ? site->indexOf(form) : -1;
    if (page >= 0) {
        site->setTabVisible(page, true);
        site->setCurrentIndex(page);
        // Already the current page while closed, it was kept out of sight.
        form->show();
        WindowKeeper::bringForward(*site->window(), false, WindowKeeper::Shows::Page);
    } else {
        WindowKeeper::bringForward(*form);
    }
}

void QORtoolbar::HideForm(QWidget *form)
{
    QTabWidget *site = PrimaryDockSite();
    const int page = site ? site->indexOf(form) : -1;
    if (page >= 0)
        site->setTabVisible(page, false);
    else
        form->hide();
}

ToolBrDef *QORtoolbar::findCache(const QString &className)
{
    for (ToolBrDef &record : tbList())
        if (record.className == className)
            return &record;
    return nullptr;
}

void QORtoolbar::saveProfile(const QString &) { }

void QORtoolbar::loadProfile(const QString &) { }

QTabWidget *QORtoolbar::PrimaryDockSite()
{
    return primaryDockSite();
}

void QORtoolbar::SetPrimaryDockSite(QTabWidget *site)
{
    if (primaryDockSite() == site)
        return;
    primaryDockSite() = site;
    if (!site)
        return;
    // A page whose tab is hidden is a closed screen. When the shown page floats away or is freed, the page
    // control falls back on the next page even when its tab is hidden: that one stays out of sight.
    QObject::connect(site, &QTabWidget::currentChanged, site, [site] {
        QWidget *page = site->currentWidget();
        if (page && !site->isTabVisible(site->indexOf(page)))
            page->hide();
    });
}

void QORtoolbar::SetButtonHook(ButtonHook hook)
{
    buttonHook() = std::move(hook);
}

QAction *QORtoolbar::addButton(const QString &caption)
{
    QAction *button = addAction(caption);
    // A caption with an argument ("Help:tutorial/Reports.html", "Show:TformMsg") is a command; the
    // button shows its verb, a report button the report's name.
    const qsizetype colon = caption.indexOf(u':');
    if (colon > 0) {
        const QString verb = caption.left(colon);
        const QString report = QFileInfo(caption.mid(colon + 1)).completeBaseName();
        const QString label
            = verb.compare(QLatin1String("Report"), Qt::CaseInsensitive) == 0 && !report.isEmpty() ? report : verb;
        button->setIconText(label);
        button->setToolTip(label);
    }
    // The caption is read at the press: a screen may change it meanwhile.
    connect(button, &QAction::triggered, this, [this, button] {
        if (buttonHook())
            buttonHook()(this, button->text());
    });
    return button;
}

void QORtoolbar::SetDocked(bool docked)
{
    if (m_cacheRecord)
        m_cacheRecord->docked = docked;
    m_def.docked = docked;
    QTabWidget *site = PrimaryDockSite();
    if (!m_def.form || dockedInPlace() == docked)
        return;
    if (docked) {
        // Without a dock site the screen stays floating; the flag still says docked.
        if (site)
            dockForm(site);
    } else {
        floatForm(site);
    }
}

void QORtoolbar::SetOnTop(bool onTop)
{
    m_def.onTop = onTop;
    // A docked screen is no window of its own; it takes the state when it floats again.
    QWidget *form = m_def.form;
    if (form && form->isWindow() && withOnTop(form->windowFlags()) != form->windowFlags()) {
        // Changing a window's flags hides it.
        const bool shown = !form->isHidden();
        form->setWindowFlags(withOnTop(form->windowFlags()));
        if (shown)
            form->show();
    }
    // A handler that sets OnTop itself is not called again from inside.
    if (m_onTopClick && !m_inOnTopClick) {
        m_inOnTopClick = true;
        m_onTopClick(nullptr);
        m_inOnTopClick = false;
    }
}

QCheckBox *QORtoolbar::OnTopControl() const
{
    return m_onTopControl;
}

void QORtoolbar::SetOnTopControl(QCheckBox *box, TNotifyEvent onClick)
{
    m_onTopControl = box;
    m_onTopClick = box ? std::move(onClick) : TNotifyEvent();
}

bool QORtoolbar::dockedInPlace() const
{
    QTabWidget *site = PrimaryDockSite();
    return site && site->isAncestorOf(this);
}

void QORtoolbar::dockForm(QTabWidget *site)
{
    if (m_cacheRecord)
        m_cacheRecord->setBounds(m_def.form->geometry());
    m_windowFlags = m_def.form->windowFlags();
    // A screen created without being shown gets a hidden page until it is shown; a shown one comes forward.
    const bool shown = !m_def.form->isHidden();
    const int page = site->addTab(m_def.form, m_def.form->windowTitle());
    site->setTabVisible(page, shown);
    if (shown)
        site->setCurrentIndex(page);
}

void QORtoolbar::floatForm(QTabWidget *site)
{
    const int page = site->indexOf(m_def.form);
    const bool shown = page >= 0 && site->isTabVisible(page);
    // The dock site's window may remember a control of the page as the one to get the focus back; the
    // screen leaves that window, and once it is freed the window would hand the focus to a freed control.
    if (QWidget *focus = site->window()->focusWidget(); focus && m_def.form->isAncestorOf(focus))
        focus->clearFocus();
    if (page >= 0)
        site->removeTab(page);
    m_def.form->setParent(nullptr, withOnTop(m_windowFlags | Qt::Window));
    if (m_cacheRecord)
        m_def.form->setGeometry(m_cacheRecord->bounds());
    if (shown)
        m_def.form->show();
}

void QORtoolbar::showEvent(QShowEvent *event)
{
    QToolBar::showEvent(event);
    // A floating screen narrower than its toolbar would hide the last controls (its on-top box among
    // them) behind the overflow button: it opens wide enough to show them all, the screen permitting.
    QWidget *form = m_def.form;
    if (!form || !form->isWindow() || window() != form)
        return;
    if (QLayout *layout = form->layout())
        layout->activate();
    const int missing = sizeHint().width() - width();
    if (missing > 0)
        form->resize(form->width() + missing, form->height());
}

int QORtoolbar::ownControlsRight() const
{
    // The controls of the toolbar's own actions; a toolbar being made has none yet.
    int right = 0;
    for (QAction *action : actions())
        if (const QWidget *control = widgetForAction(action))
            right = std::max(right, control->x() + control->width());
    return right;
}

Qt::WindowFlags QORtoolbar::withOnTop(Qt::WindowFlags flags) const
{
    flags.setFlag(Qt::WindowStaysOnTopHint, m_def.onTop);
    return flags;
}
