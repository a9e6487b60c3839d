/*
 * A window over the abilities table that serves both as a browser and as a modal picker returning
 * the chosen ability's ID. Execute gets the screen from ScreenService and ties the table to the
 * caller's master source, or lists every ability when "Show All Abilities" is ticked. For a modal
 * run it spins its own event loop until OK hides the window or a close cancels the run. The
 * table's master source is the shared state: ticking Show All saves and clears it, while unticking
 * and the destructor put it back. During a modal run a close only hides the window, so the same
 * window serves the next run.
 */
#include "qordesk/creatures/screens/TformAbilities.h"

#include "platform/db/TDataSet.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/sys/DialogHook.h"
#include "platform/ui/TDBCheckBox.h"
#include "platform/ui/TDBEdit.h"
#include "platform/ui/TDBMemo.h"
#include "qordesk/core/data/TdmAccessDb.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/services/QORmanager.h"
#include "qordesk/creatures/screens/SheetControls.h"
#include "qordesk/shell/ScreenService.h"
#include "qorparts/QORtoolbar.h"
#include "qorparts/QorDBgrid.h"
#include "qorparts/data/QorTable.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace SheetControls;

TformAbilities::TformAbilities(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("formAbilities"));
    setWindowTitle(QStringLiteral("Abilities"));
    resize(620, 460);
    // Either pointer is null when its data module does not exist; Execute then returns 0 and the
    // Show All handler does nothing.
    m_abilities = dmDb ? dmDb->tabAbilities : nullptr;
    m_source = dmAccessDb ? dmAccessDb->dsAbilities : nullptr;

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    tbAbilities = new QORtoolbar(this);
    tbAbilities->setObjectName(QStringLiteral("tbAbilities"));
    // OK is an action of its own, and it acts only during a modal run.
    QAction *ok = tbAbilities->addAction(QStringLiteral("OK"));
    ok->setObjectName(QStringLiteral("butOk"));
    connect(ok, &QAction::triggered, this, &TformAbilities::butOkClick);
    for (const char *caption :
        { "Close", "Dock", "Report:Race.htm", "Help:tutorial/MntRace.html", "Filter", "Modifiers:Abilities" })
        tbAbilities->addButton(QLatin1String(caption));
    chkStayOnTop = new QCheckBox(QStringLiteral("Stay On Top"), tbAbilities);
    chkStayOnTop->setObjectName(QStringLiteral("chkStayOnTop"));
    tbAbilities->addWidget(chkStayOnTop);
    chkShowAll = new QCheckBox(QStringLiteral("Show All Abilities"), tbAbilities);
    chkShowAll->setObjectName(QStringLiteral("chkShowAll"));
    tbAbilities->addWidget(chkShowAll);
    tbAbilities->SetDataSource(m_source);
    layout->addWidget(tbAbilities);

    auto *fields = new QGridLayout;
    fields->setContentsMargins(6, 0, 6, 0);
    const QList<std::pair<const char *, const char *>> edits { { "Name", "Name" }, { "AcType", "AcType" },
        { "TypeAb", "TypeAb" }, { "From", "From" }, { "For", "For" } };
    int index = 0;
    for (const auto &[field, caption] : edits) {
        // Three label/edit pairs a row: Name, AcType and TypeAb fill row 0, and From and For take
        // columns 0 to 3 of row 1. The checks below take row 2 across all six columns.
        fields->addWidget(new QLabel(QLatin1String(caption), this), index / 3, 2 * (index % 3));
        fields->addWidget(
            bound<TDBEdit>(this, QStringLiteral("db") + QLatin1String(field), m_source, QLatin1String(field)),
            index / 3, 2 * (index % 3) + 1);
        ++index;
    }
    auto *checks = new QHBoxLayout;
    for (const auto &[field, caption] :
        QList<std::pair<const char *, const char *>> { { "HasQualify", "Has Qualification" },
            { "HasSpellEffects", "Has Spell Effects" }, { "HasModifiers", "Has Modifiers" } }) {
        auto *check = bound<TDBCheckBox>(
            this, QStringLiteral("chk") + QLatin1String(field), m_source, QLatin1String(field));
        check->setText(QLatin1String(caption));
        checks->addWidget(check);
    }
    checks->addStretch();
    fields->addLayout(checks, 2, 0, 1, 6);
    layout->addLayout(fields);

    pageAbilities = new QTabWidget(this);
    pageAbilities->setObjectName(QStringLiteral("pageAbilities"));
    gridAbilities = grid(this, "gridAbilities", m_source,
        { { "Name", "Name" }, { "For", "For" }, { "TypeAb", "TypeAb" }, { "AcType", "AcType" },
            { "HasQualify", "Qualify" }, { "HasSpellEffects", "Spell Effects" },
            { "HasModifiers", "Modifiers" } },
        true);
    // Column 1 is Name, widened from the grid's default of 90 to 180.
    gridAbilities->Col(1)->SetWidth(180);
    // Columns 5 to 7 are HasQualify, HasSpellEffects and HasModifiers.
    for (int col = 5; col <= 7; ++col)
        gridAbilities->Col(col)->SetControlType(TtsControlType::ctCheck);
    // The list and Desc pages are the two pages the Show All box switches between.
    tabList = gridAbilities;
    pageAbilities->addTab(gridAbilities, QStringLiteral("List"));
    for (const auto &[field, caption] : QList<std::pair<const char *, const char *>> { { "Desc", "Desc" },
             { "ShortDesc", "Short Desc" }, { "Qualify", "Qualify" }, { "ExprQualify", "Qualify Expression" },
             { "Expression", "Expr" }, { "Modifiers", "Modifiers" } }) {
        auto *memo = bound<TDBMemo>(
            this, QStringLiteral("memo") + QLatin1String(field), m_source, QLatin1String(field));
        pageAbilities->addTab(memo, QLatin1String(caption));
        if (QLatin1String(field) == QLatin1String("Desc"))
            tabDesc = memo;
    }
    layout->addWidget(pageAbilities, 1);

    connect(chkShowAll, &QCheckBox::clicked, this, &TformAbilities::chkShowAllClick);
    connect(chkStayOnTop, &QCheckBox::clicked, this, &TformAbilities::chkStayOnTopClick);
    // Called once so the toolbar starts in step with the box.
    chkStayOnTopClick();
}

TformAbilities::~TformAbilities()
{
    // A master taken away for "Show All Abilities" goes back when the window goes.
    if (m_abilities && chkShowAll->isChecked() && m_savedMaster)
        m_abilities->SetMasterSource(m_savedMaster);
}

int TformAbilities::Execute(TDataSource *source, bool modal)
{
    // A modal run shows the window only once, modally: shown and hidden again first, it could end up
    // beneath a stay-on-top caller while holding the program.
    auto *form = qobject_cast<TformAbilities *>(
        ScreenService::ShowScreen(QStringLiteral("TformAbilities"), false, !modal, QString()));
    if (!form || !form->m_abilities)
        return 0;
    form->tbAbilities->SetDocked(false);
    // The abilities cannot be their own master.
    if (source && source->DataSet() == form->m_abilities)
        source = nullptr;
    // The index is set to ID before any master is attached, matching what unticking Show All
    // restores.
    form->m_abilities->SetIndexFieldNames(QStringLiteral("ID"));
    // With Show All ticked, the caller's source is only remembered, to come back when the box is
    // unticked.
    if (form->chkShowAll->isChecked())
        form->listAll(source);
    else
        form->m_abilities->SetMasterSource(source);
    if (!modal)
        return 0;
    if (!form->runModal() || !form->m_abilities->Active() || form->m_abilities->IsEmpty())
        return 0;
    return form->m_abilities->FieldByName(QStringLiteral("ID"))->AsInteger();
}

bool TformAbilities::runModal()
{
    // Cleared first, so an OK from an earlier run never counts for this one.
    m_confirmed = false;
    const DialogRequest request { DialogKind::Window, windowTitle(), QStringLiteral("TformAbilities"),
        QString() };
    // The run is modal also while a hook answers it in the user's place.
    m_modal = true;
    // A hook's answer stands in for the user: the window is never shown, and Ok counts as
    // confirmed.
    if (const std::optional<DialogAnswer> answer = DialogHook::intercept(request)) {
        m_modal = false;
        return answer->result == DialogResult::Ok;
    }
    // The window may be deleted while the loop runs; its destroyed signal also quits the loop, and
    // the QPointer tells that case apart.
    QPointer<TformAbilities> self = this;
    QEventLoop loop;
    setWindowModality(Qt::ApplicationModal);
    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    show();
    // Runs until the window is hidden, by OK or by a close during the run, or until it is
    // destroyed.
    while (self && isVisible())
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    // A destroyed window touches no member and counts as cancelled.
    if (!self)
        return false;
    m_modal = false;
    setWindowModality(Qt::NonModal);
    return m_confirmed;
}

void TformAbilities::butOkClick()
{
    if (!m_modal)
        return;
    m_confirmed = true;
    hide();
}

void TformAbilities::keyPressEvent(QKeyEvent *event)
{
    // Escape ends a modal run as Cancel does, as in any dialog.
    if (m_modal && event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TformAbilities::chkShowAllClick()
{
    if (!m_abilities)
        return;
    // Ticked, the table drops its master and sorts by Name, and the list page comes up. Unticked,
    // it sorts by ID again, gets the saved master back, and the Desc page comes up.
    if (chkShowAll->isChecked()) {
        m_savedMaster = m_abilities->MasterSource();
        m_abilities->SetMasterSource(nullptr);
        m_abilities->SetIndexFieldNames(QStringLiteral("Name"));
        pageAbilities->setCurrentWidget(tabList);
    } else {
        m_abilities->SetIndexFieldNames(QStringLiteral("ID"));
        m_abilities->SetMasterSource(m_savedMaster);
        pageAbilities->setCurrentWidget(tabDesc);
    }
}

void TformAbilities::listAll(TDataSource *master)
{
    // A caller may have put its own master back since the box was ticked (the class features do after
    // their modal run): the ticked box lists every ability all the same.
    m_savedMaster = master;
    m_abilities->SetMasterSource(nullptr);
}

void TformAbilities::showEvent(QShowEvent *event)
{
    // A master attached while the box stayed ticked is saved and dropped again before showing, so
    // the list still holds every ability.
    if (m_abilities && chkShowAll->isChecked() && m_abilities->MasterSource())
        listAll(m_abilities->MasterSource());
    QWidget::showEvent(event);
}

void TformAbilities::chkStayOnTopClick()
{
    tbAbilities->SetOnTop(chkStayOnTop->isChecked());
}

void TformAbilities::closeEvent(QCloseEvent *event)
{
    if (m_modal) {
        // Closing a modal run is its cancel; the window stays for the next run.
        hide();
        event->ignore();
        return;
    }
    // Outside a modal run, the close goes to the screen service with the window and no set action.
    ScreenService::CloseAction action = ScreenService::CloseAction::None;
    QWidget *self = this;
    ScreenService::CloseScreen(action, self);
    event->accept();
}
