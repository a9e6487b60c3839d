/*
 * Base widget for the rule-table editing screens: a navigator at the top, a tab widget of pages
 * and a bottom row of buttons, all bound to one data source. Screens built on it add list, field,
 * grid and memo pages and buttons through the helpers, and the toolbar is made on first request
 * and put above everything. Controls marked developer-only are shown or hidden each time the
 * screen is shown. ItemVariables objects are lent this screen's grids while it is shown and taken
 * back on close and on destruction. Closing hides the screen, unless m_forget is set, in which
 * case the screen is released through ScreenService and m_forget is called.
 */
#include "qordesk/creatures/screens/RuleTableEditor.h"

#include "qordesk/creatures/screens/AttributeGrid.h"
#include "qordesk/creatures/screens/CreatureScreenControls.h"

#include "platform/ui/DataSetAction.h"
#include "platform/ui/TDBCheckBox.h"
#include "platform/ui/TDBEdit.h"
#include "platform/ui/TDBLookupComboBox.h"
#include "platform/ui/TDBMemo.h"
#include "platform/ui/TDBNavigator.h"
#include "platform/ui/TDBText.h"
#include "qordesk/core/data/TdmAccessDb.h"
#include "qordesk/core/records/ItemVariables.h"
#include "qordesk/core/services/QORmanager.h"
#include "qordesk/shell/ScreenService.h"
#include "qorparts/QORtoolbar.h"
#include "qorparts/QorDBgrid.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
using Controls = CreatureScreenControls;

// E.g. prefix "ed" and field "Hit Points" give "edHitPoints"; spaces are removed so that the field
// names make usable object names.
QString controlName(const char *prefix, const char *field)
{
    QString name = QLatin1String(prefix) + QLatin1String(field);
    name.remove(u' ');
    return name;
}

// Columns are inserted from position 1 upward in the order given, so three columns land at 1, 2
// and 3.
void fillColumns(QorDBgrid *grid, std::initializer_list<RuleTableEditor::Column> columns)
{
    int position = 1;
    for (const RuleTableEditor::Column &column : columns) {
        TtsColumn *added
            = grid->InsertColumn(position++, QLatin1String(column.field), QLatin1String(column.heading));
        added->SetWidth(column.width);
        // Only check columns get a control type; the others keep the grid's default.
        if (column.check)
            added->SetControlType(TtsControlType::ctCheck);
    }
}
} // namespace

RuleTableEditor::RuleTableEditor(
    const QString &objectName, const QString &caption, TDataSource *source, QWidget *parent)
    : QWidget(parent)
    , m_source(source)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    resize(760, 540);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    navEditor = new TDBNavigator(this);
    navEditor->setObjectName(QStringLiteral("navEditor"));
    navEditor->SetDataSource(source);
    // Rule rows are read by creatures, classes and races: a delete is always asked first.
    navEditor->SetConfirmDelete(true);
    // The navigator's buttons take no focus: without this the name typed next goes wherever the focus was.
    navEditor->SetOnClick([this](TDBNavigator *, TNavigateBtn button) {
        // Only insert moves the focus; the other buttons leave it where it was.
        if (button == TNavigateBtn::nbInsert)
            focusNameField();
    });
    layout->addWidget(navEditor);
    pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("pages"));
    layout->addWidget(pages, 1);
    m_buttons = new QHBoxLayout;
    // The stretch stays last: addButton inserts before it, so buttons line up from the left in the
    // order they are added.
    m_buttons->addStretch(1);
    layout->addLayout(m_buttons);
}

QORtoolbar *RuleTableEditor::toolbar()
{
    // Made only once; later calls return the same toolbar.
    if (tbEditor)
        return tbEditor;
    // Made from the screen's own constructor, so the screen cache knows it by its own class name.
    tbEditor = new QORtoolbar(this);
    tbEditor->setObjectName(QStringLiteral("tbEditor"));
    tbEditor->SetDataSource(m_source);
    // gridList is still null when the toolbar comes before addListPage, which then hands its grid
    // to the toolbar itself.
    tbEditor->SetDataGrid(gridList);
    tbEditor->SetDocked(m_dockedByDesign);
    // The constructor's QVBoxLayout is the window's layout, so the cast holds; index 0 puts the
    // toolbar above the navigator.
    static_cast<QVBoxLayout *>(layout())->insertWidget(0, tbEditor);
    return tbEditor;
}

void RuleTableEditor::addToolbarButtons(std::initializer_list<const char *> captions)
{
    for (const char *caption : captions)
        toolbar()->addButton(QLatin1String(caption));
}

void RuleTableEditor::setListGrid(QorDBgrid *grid)
{
    gridList = grid;
    // Reports over the table take the rows selected in its list ("Currently Selected record(s)").
    grid->SetPrimaryListControl(true);
    grid->reInit();
}

QWidget *RuleTableEditor::addListPage(std::initializer_list<Column> columns)
{
    auto *page = new QWidget(pages);
    page->setObjectName(QStringLiteral("tabList"));
    auto *layout = new QVBoxLayout(page);
    auto *made = new QorDBgrid(page);
    made->setObjectName(QStringLiteral("gridList"));
    made->SetDataSource(m_source);
    fillColumns(made, columns);
    setListGrid(made);
    if (tbEditor)
        tbEditor->SetDataGrid(made);
    layout->addWidget(made);
    pages->addTab(page, QStringLiteral("List"));
    return page;
}

QWidget *RuleTableEditor::addFieldsPage(
    const QString &title, std::initializer_list<Field> fields, bool developerOnly, TDataSource *source)
{
    // A page may bind to another source, e.g. a detail table; without one, its fields use the
    // screen's source.
    TDataSource *bindTo = source ? source : m_source;
    auto *scroll = new QScrollArea(pages);
    // Object name is "tab" plus the title without spaces, e.g. "Base Stats" gives "tabBaseStats".
    scroll->setObjectName(QStringLiteral("tab") + title.simplified().remove(u' '));
    scroll->setWidgetResizable(true);
    auto *inner = new QWidget(scroll);
    auto *form = new QFormLayout(inner);
    for (const Field &each : fields) {
        const QString fieldName = QLatin1String(each.field);
        QWidget *control = nullptr;
        switch (each.control) {
        case Control::Edit:
        // Number fields get the same plain edit as text fields; no range is checked here.
        case Control::Number:
            control = Controls::bound<TDBEdit>(inner, controlName("ed", each.field), bindTo, fieldName);
            break;
        case Control::Memo:
            control = Controls::bound<TDBMemo>(inner, controlName("mem", each.field), bindTo, fieldName);
            control->setMinimumHeight(90);
            break;
        case Control::Check: {
            auto *box
                = Controls::bound<TDBCheckBox>(inner, controlName("chk", each.field), bindTo, fieldName);
            // A check box carries its label as its own text, so its row label below is left empty.
            box->setText(QLatin1String(each.label));
            control = box;
            break;
        }
        case Control::ReadOnly:
            control = Controls::bound<TDBText>(inner, controlName("txt", each.field), bindTo, fieldName);
            break;
        case Control::SourceLookup: {
            auto *lookup = Controls::bound<TDBLookupComboBox>(
                inner, controlName("cmb", each.field), bindTo, fieldName);
            // Key and shown field are both Source, so the stored value is the source name itself;
            // without the data module the list has no source.
            lookup->SetListSource(dmAccessDb ? dmAccessDb->dsSrc : nullptr);
            lookup->SetKeyField(QStringLiteral("Source"));
            lookup->SetListField(QStringLiteral("Source"));
            control = lookup;
            break;
        }
        }
        auto *label
            = new QLabel(each.control == Control::Check ? QString() : QLatin1String(each.label), inner);
        form->addRow(label, control);
        // Both the label and the control are marked, so hiding the row leaves no stray label.
        if (each.developerOnly) {
            markDeveloperOnly(label);
            markDeveloperOnly(control);
        }
    }
    scroll->setWidget(inner);
    pages->addTab(scroll, title);
    // The scroll area is itself a tab, so ApplyDeveloperMode hides it through tab visibility.
    if (developerOnly)
        markDeveloperOnly(scroll);
    return scroll;
}

QWidget *RuleTableEditor::addGridPage(const QString &title, const char *name, TDataSource *source,
    std::initializer_list<Column> columns, TDBNavigator **navigator)
{
    auto *page = new QWidget(pages);
    page->setObjectName(QStringLiteral("tab") + title.simplified().remove(u' '));
    auto *layout = new QVBoxLayout(page);
    auto *nav = new TDBNavigator(page);
    nav->setObjectName(QStringLiteral("nav") + QLatin1String(name));
    nav->SetDataSource(source);
    layout->addWidget(nav);
    auto *made = new QorDBgrid(page);
    made->setObjectName(QStringLiteral("grid") + QLatin1String(name));
    made->SetDataSource(source);
    fillColumns(made, columns);
    layout->addWidget(made, 1);
    pages->addTab(page, title);
    if (navigator)
        *navigator = nav;
    return page;
}

TDBEdit *RuleTableEditor::nameField() const
{
    // The record's name where it has one, else its first field open to typing.
    TDBEdit *first = nullptr;
    for (TDBEdit *edit : findChildren<TDBEdit *>()) {
        // Edits bound to another source, such as those on a fields page with its own source, are
        // skipped; the result is null when no edit qualifies.
        if (edit->DataSource() != m_source || edit->ReadOnly())
            continue;
        if (edit->DataField().compare(QLatin1String("name"), Qt::CaseInsensitive) == 0)
            return edit;
        if (!first)
            first = edit;
    }
    return first;
}

void RuleTableEditor::focusNameField()
{
    TDBEdit *edit = nameField();
    if (!edit)
        return;
    // Switches to the tab that holds the edit so that the focus lands on a visible widget; an edit
    // outside every tab, such as in a header, leaves the tab as it is.
    for (int i = 0; i < pages->count(); ++i) {
        if (pages->widget(i)->isAncestorOf(edit)) {
            pages->setCurrentIndex(i);
            break;
        }
    }
    edit->setFocus(Qt::OtherFocusReason);
}

void RuleTableEditor::hidePage(QWidget *page)
{
    pages->setTabVisible(pages->indexOf(page), false);
}

void RuleTableEditor::setHeader(QWidget *header)
{
    auto *layout = static_cast<QVBoxLayout *>(this->layout());
    // The header goes directly above the tab widget, below the navigator and any toolbar.
    layout->insertWidget(layout->indexOf(pages), header);
}

QWidget *RuleTableEditor::addMemoPage(const QString &title, const char *field, bool developerOnly)
{
    auto *page = new QWidget(pages);
    page->setObjectName(QStringLiteral("tab") + title.simplified().remove(u' '));
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(
        Controls::bound<TDBMemo>(page, controlName("mem", field), m_source, QLatin1String(field)));
    pages->addTab(page, title);
    if (developerOnly)
        markDeveloperOnly(page);
    return page;
}

QPushButton *RuleTableEditor::addButton(const QString &caption, const char *name)
{
    QPushButton *made = Controls::button(caption, name, this);
    m_buttons->insertWidget(m_buttons->count() - 1, made);
    return made;
}

void RuleTableEditor::ApplyDeveloperMode()
{
    // Without a manager, developer-only controls are hidden.
    const bool developer = manager && manager->DeveloperMode();
    for (const QWidget *widget : m_developerOnly) {
        auto *each = const_cast<QWidget *>(widget);
        // Tab pages are hidden through tab visibility, because hiding the page widget alone would
        // leave its tab in place; any other control is hidden as a widget.
        const int index = pages->indexOf(each);
        if (index >= 0)
            pages->setTabVisible(index, developer);
        else
            each->setVisible(developer);
    }
}

void RuleTableEditor::EditModifiers(const QString &category, const QString &expressionField)
{
    if (manager)
        manager->EditModifiers(
            category, m_source, QStringLiteral("Name"), expressionField, QStringLiteral("Desc"));
}

AttributeGrid *RuleTableEditor::addVariablesGrid(
    QWidget *page, ItemVariables *variables, const char *gridName)
{
    QWidget *host = page;
    // On a fields page the grid goes into the scroll area's inner widget, next to the form layout;
    // other pages use their own layout or get a new vertical one.
    if (auto *scroll = qobject_cast<QScrollArea *>(page))
        host = scroll->widget();
    QLayout *layout = host->layout() ? host->layout() : new QVBoxLayout(host);
    auto *grid = new AttributeGrid(host);
    grid->setObjectName(QLatin1String(gridName));
    grid->setMinimumHeight(120);
    layout->addWidget(grid);
    QPushButton *save = Controls::button(QStringLiteral("Save Edits"), "butSaveVars", host);
    layout->addWidget(save);
    // A null variables object makes the button do nothing; otherwise Save runs inside
    // DataSetAction::run.
    connect(save, &QPushButton::clicked, this, [variables] {
        if (variables)
            DataSetAction::run([variables] { variables->Save(); });
    });
    // Only non-null objects are recorded, so showing and closing only touch real variables
    // editors.
    if (variables)
        m_variableGrids.append({ variables, grid });
    return grid;
}

RuleTableEditor::~RuleTableEditor()
{
    // The grid is detached only while the variables object still points at this screen's grid, so
    // a grid lent since to another screen is left alone.
    for (const auto &[variables, grid] : std::as_const(m_variableGrids))
        if (variables && variables->Grid() == grid)
            variables->SetGrid(nullptr);
}

void RuleTableEditor::showEvent(QShowEvent *event)
{
    ApplyDeveloperMode();
    // The variables editors are lent while the screen is shown.
    for (const auto &[variables, grid] : std::as_const(m_variableGrids)) {
        if (!variables)
            continue;
        // Each showing attaches the grid and reloads it, so a grid taken back at close is filled
        // again.
        variables->SetGrid(grid);
        variables->Reload();
    }
    QWidget::showEvent(event);
}

void RuleTableEditor::closeEvent(QCloseEvent *event)
{
    // Same detach rule as the destructor, done before closing() on both paths.
    for (const auto &[variables, grid] : std::as_const(m_variableGrids))
        if (variables && variables->Grid() == grid)
            variables->SetGrid(nullptr);
    closing();
    if (!m_forget) {
        // A screen without an instance variable is only hidden and kept for the next opening.
        event->accept();
        return;
    }
    // releaseScreen gets this screen and an action of None.
    ScreenService::CloseAction action = ScreenService::CloseAction::None;
    ScreenService::releaseScreen(action, this);
    // m_forget runs only after the screen service has released the screen.
    m_forget();
    event->accept();
}
