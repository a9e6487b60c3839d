#include "qorparts/QORtoolbar.h"

#include "qorparts/ScreenRegistry.h"

#include <QAction>
#include <QFileInfo>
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

QORtoolbar::QORtoolbar(QWidget *parent)
    : QToolBar(parent)
    , m_form(parent ? parent->window() : nullptr)
{
    if (!m_form)
        return;
    // A docked screen's tab names what the screen shows now (the battle map names its map).
    connect(m_form, &QWidget::windowTitleChanged, this, [this](const QString &title) {
        if (QTabWidget *site = PrimaryDockSite())
            if (const int page = site->indexOf(m_form); page >= 0)
                site->setTabText(page, title);
    });
    const QString className = QString::fromLatin1(m_form->metaObject()->className());
    if (ToolBrDef *record = findCache(className)) {
        m_cacheRecord = record;
        record->form = m_form;
        m_form->setGeometry(record->bounds());
        SetDocked(record->docked);
        SetOnTop(record->onTop);
        return;
    }
    ToolBrDef &record = tbList().emplace_back();
    record.className = className;
    record.form = m_form;
    record.setBounds(m_form->geometry());
    record.onTop = m_onTop;
    m_cacheRecord = &record;
}

QORtoolbar::~QORtoolbar()
{
    if (!m_cacheRecord || !m_form)
        return;
    if (!m_docked)
        m_cacheRecord->setBounds(m_form->geometry());
    m_cacheRecord->docked = m_docked;
    m_cacheRecord->onTop = m_onTop;
    // Another instance of the class may have taken the record over meanwhile; it stays the live one.
    if (m_cacheRecord->form == m_form)
        m_cacheRecord->form = nullptr;
}

QWidget *QORtoolbar::create(const QString &className, bool show)
{
    if (!ScreenRegistry::isRegistered(className))
        return nullptr;
    const ToolBrDef *record = findCache(className);
    QWidget *form = record && record->form ? record->form.data() : ScreenRegistry::create(className);
    if (!form || !show)
        return form;
    QTabWidget *site = PrimaryDockSite();
    const int page = site ? site->indexOf(form) : -1;
    if (page >= 0) {
        site->setTabVisible(page, true);
        site->setCurrentIndex(page);
        site->window()->raise();
        site->window()->activateWindow();
    } else {
        form->show();
        form->raise();
        form->activateWindow();
    }
    return form;
}

ToolBrDef *QORtoolbar::findCache(const QString &className)
{
    for (ToolBrDef &record : tbList())
        if (record.className == className)
            return &record;
    return nullptr;
}

QTabWidget *QORtoolbar::PrimaryDockSite()
{
    return primaryDockSite();
}

void QORtoolbar::SetPrimaryDockSite(QTabWidget *site)
{
    primaryDockSite() = site;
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
    m_docked = docked;
    QTabWidget *site = PrimaryDockSite();
    if (!m_form || dockedInPlace() == docked)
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
    m_onTop = onTop;
    // A docked screen is no window of its own; it takes the state when it floats again.
    if (!m_form || !m_form->isWindow())
        return;
    const Qt::WindowFlags flags = withOnTop(m_form->windowFlags());
    if (flags == m_form->windowFlags())
        return;
    // Changing a window's flags hides it.
    const bool shown = !m_form->isHidden();
    m_form->setWindowFlags(flags);
    if (shown)
        m_form->show();
}

bool QORtoolbar::dockedInPlace() const
{
    QTabWidget *site = PrimaryDockSite();
    return site && site->isAncestorOf(this);
}

void QORtoolbar::dockForm(QTabWidget *site)
{
    if (m_cacheRecord)
        m_cacheRecord->setBounds(m_form->geometry());
    m_windowFlags = m_form->windowFlags();
    // A screen created without being shown gets a hidden page until it is shown; a shown one comes forward.
    const bool shown = !m_form->isHidden();
    const int page = site->addTab(m_form, m_form->windowTitle());
    site->setTabVisible(page, shown);
    if (shown)
        site->setCurrentIndex(page);
}

void QORtoolbar::floatForm(QTabWidget *site)
{
    const int page = site->indexOf(m_form);
    const bool shown = page >= 0 && site->isTabVisible(page);
    if (page >= 0)
        site->removeTab(page);
    m_form->setParent(nullptr, withOnTop(m_windowFlags | Qt::Window));
    if (m_cacheRecord)
        m_form->setGeometry(m_cacheRecord->bounds());
    if (shown)
        m_form->show();
}

Qt::WindowFlags QORtoolbar::withOnTop(Qt::WindowFlags flags) const
{
    flags.setFlag(Qt::WindowStaysOnTopHint, m_onTop);
    return flags;
}
