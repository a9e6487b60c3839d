#pragma once

#include "qordesk/creatures/screens/CreaturesScreensGlobal.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <initializer_list>

class QCloseEvent;
class QHBoxLayout;
class QORtoolbar;
class QPushButton;
class QShowEvent;
class QTabWidget;
class QorDBgrid;
class AttributeGrid;
class ItemVariables;
class TDBEdit;
class TDBNavigator;
class TDataSource;

// What the docked rule-data screens share: the shared toolbar with its verbs, a navigator that asks
// before it deletes, a "List" page over the main table, pages of data-aware fields, the pages and
// fields only a developer sees, and the close that frees the screen and empties its instance variable.
class QORDESK_CREATURES_SCREENS_EXPORT RuleTableEditor : public QWidget
{
    Q_OBJECT
public:
    // SourceLookup: a rule source picked from the sources table.
    enum class Control { Edit, Memo, Check, Number, ReadOnly, SourceLookup };
    struct Field
    {
        const char *field;
        const char *label;
        Control control = Control::Edit;
        bool developerOnly = false;
    };
    struct Column
    {
        const char *field;
        const char *heading;
        int width;
        bool check = false; // a logical field shown as a check box
    };

    ~RuleTableEditor() override;

    TDataSource *MainSource() const { return m_source; }
    // Shows or hides what only a developer sees, as the manager's developer mode says.
    void ApplyDeveloperMode();
    bool IsDeveloperOnly(const QWidget *widget) const { return m_developerOnly.contains(widget); }
    // Opens the modifier editor on the main table's current row.
    void EditModifiers(const QString &category, const QString &expressionField = QStringLiteral("Expr"));
    // The edit box a new record's typing starts in: its name, else its first field open to typing.
    TDBEdit *nameField() const;

    QORtoolbar *tbEditor = nullptr;
    TDBNavigator *navEditor = nullptr;
    QTabWidget *pages = nullptr;
    QorDBgrid *gridList = nullptr;

protected:
    RuleTableEditor(const QString &objectName, const QString &caption, TDataSource *source, QWidget *parent);

    // The shared toolbar, made on first use; call it first in the screen's constructor, after its size.
    QORtoolbar *toolbar();
    // The toolbar's buttons, each a verb of the main window.
    void addToolbarButtons(std::initializer_list<const char *> captions);
    // The "List" page: a grid of the main table.
    QWidget *addListPage(std::initializer_list<Column> columns);
    // The grid that lists the main table's records, standing as the table's primary list.
    void setListGrid(QorDBgrid *grid);
    // A page of data-aware fields over a source (the main one when none is given).
    QWidget *addFieldsPage(const QString &title, std::initializer_list<Field> fields,
        bool developerOnly = false, TDataSource *source = nullptr);
    // A page of one memo filling the page.
    QWidget *addMemoPage(const QString &title, const char *field, bool developerOnly = false);
    // A page of a navigator over a grid of a detail source; the navigator's name is "nav" + name.
    QWidget *addGridPage(const QString &title, const char *name, TDataSource *source,
        std::initializer_list<Column> columns, TDBNavigator **navigator = nullptr);
    // The typed script variables of the main record under a page's fields: a grid over a variables editor
    // lent to the screen while it is shown, and "Save Edits" writing the grid into the record's Vars.
    AttributeGrid *addVariablesGrid(QWidget *page, ItemVariables *variables, const char *gridName);
    // A page kept in the screen but never shown.
    void hidePage(QWidget *page);
    // Fields shown above the pages whatever page is open.
    void setHeader(QWidget *header);
    // A button in the row under the pages.
    QPushButton *addButton(const QString &caption, const char *name);
    // The rule-data screens open docked; a screen that opens floating says so before its toolbar is made.
    void setDockedByDesign(bool docked) { m_dockedByDesign = docked; }
    void markDeveloperOnly(QWidget *widget) { m_developerOnly.append(widget); }
    // Who clears the screen's instance variable on closing; without one the screen is only hidden.
    void setForget(std::function<void()> forget) { m_forget = std::move(forget); }
    // Work of the screen's own before it goes (unbinding what it borrowed).
    virtual void closing() { }

    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // After "+": the page holding the name field comes up and the field takes the focus.
    void focusNameField();

    TDataSource *m_source = nullptr;
    QHBoxLayout *m_buttons = nullptr;
    QList<const QWidget *> m_developerOnly;
    QList<std::pair<QPointer<ItemVariables>, AttributeGrid *>> m_variableGrids;
    std::function<void()> m_forget;
    bool m_dockedByDesign = true;
};
