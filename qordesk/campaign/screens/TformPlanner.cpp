/*
 * Shows planner entries from the "plandb" table in a day-column view, next to a month calendar, a
 * navigator, edits for the current entry and a day-count option. The table's hooks give each new
 * entry a key and default times, refuse entries the planner rules reject, and reload the view
 * after each post or delete. View callbacks and popup menus build PlannerItem values and store
 * them through store(), which writes them, reloads m_items and reselects the stored entry by key.
 * Day, column count and m_items are kept in step by SetDay, UpdateDayHeaders and ReloadItems, in
 * that order.
 */
#include "qordesk/campaign/screens/TformPlanner.h"

#include "platform/db/EDatabaseError.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/sys/Dialogs.h"
#include "platform/sys/TextFile.h"
#include "platform/ui/DataSetAction.h"
#include "platform/ui/TDBEdit.h"
#include "platform/ui/TDBMemo.h"
#include "platform/ui/TDBNavigator.h"
#include "qordesk/campaign/screens/PlannerView.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/services/ProgramFrame.h"
#include "qordesk/core/services/QORmanager.h"
#include "qordesk/shell/ScreenService.h"
#include "qorparts/QORtoolbar.h"
#include "qorparts/TDBDateTimePicker.h"
#include "qorparts/data/QorTable.h"

#include <QAction>
#include <QCalendarWidget>
#include <QCloseEvent>
#include <QColorDialog>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QUuid>
#include <QVBoxLayout>

// Points at the live planner window; the destructor clears it only if it still refers to that
// window.
TformPlanner *formPlanner = nullptr;

namespace {

// Unpacks a colour stored as an int with red in the low byte, then green, then blue. For example,
// 0x123456 gives red 0x56, green 0x34 and blue 0x12. Bits above 23 are ignored.
QColor colourOf(int value)
{
    return QColor(value & 0xff, (value >> 8) & 0xff, (value >> 16) & 0xff);
}

// The inverse of colourOf: packs the colour back with red in the low byte. Alpha is dropped.
int colourValue(const QColor &colour)
{
    return colour.red() | (colour.green() << 8) | (colour.blue() << 16);
}

// The pictures an entry's stored picture index chooses from, in a fixed order so that stored indexes keep
// their meaning: note, warning, danger, question, done, document, folder, computer.
QList<QPixmap> plannerPictures(const QStyle &style)
{
    static const QStyle::StandardPixmap kinds[] = { QStyle::SP_MessageBoxInformation,
        QStyle::SP_MessageBoxWarning, QStyle::SP_MessageBoxCritical, QStyle::SP_MessageBoxQuestion,
        QStyle::SP_DialogApplyButton, QStyle::SP_FileIcon, QStyle::SP_DirIcon, QStyle::SP_ComputerIcon };
    QList<QPixmap> pictures;
    for (QStyle::StandardPixmap kind : kinds)
        pictures.append(style.standardIcon(kind).pixmap(16, 16));
    return pictures;
}

} // namespace

TformPlanner::TformPlanner(QWidget *parent)
    : QWidget(parent)
{
    formPlanner = this;
    setObjectName(QStringLiteral("formPlanner"));
    setWindowTitle(QStringLiteral("Planner/Calendar"));
    resize(900, 620);

    dbPlanner = new QorTable(this);
    dbPlanner->setObjectName(QStringLiteral("dbPlanner"));
    dbPlanner->SetTableName(QStringLiteral("plandb"));
    dsPlanner = new TDataSource(this);
    dsPlanner->setObjectName(QStringLiteral("dsPlanner"));
    dsPlanner->SetDataSet(dbPlanner);
    // A new entry gets its key and the calendar's defaults; one that ends before it starts is refused.
    dbPlanner->SetAfterInsert([this](TDataSet *entries) {
        entries->FieldByName(QStringLiteral("PLANNERKEY"))
            ->SetAsString(QUuid::createUuid().toString(QUuid::WithoutBraces));
        PlannerItem item;
        item.begin
            = planner->CurrentSelection().valid() ? planner->SelectionStart() : QDateTime(Day(), QTime(8, 0));
        item.end
            = planner->CurrentSelection().valid() ? planner->SelectionEnd() : item.begin.addSecs(30 * 60);
        PlannerEntries::ToFields(*entries, item);
    });
    // Throwing keeps the post from completing, and the refusal text becomes the error message.
    dbPlanner->SetBeforePost([](TDataSet *entries) {
        const QString refusal = PlannerEntries::Refusal(PlannerEntries::Current(*entries));
        if (!refusal.isEmpty())
            throw EDatabaseError(refusal);
    });
    dbPlanner->SetAfterPost([this](TDataSet *) { ReloadItems(); });
    dbPlanner->SetAfterDelete([this](TDataSet *) { ReloadItems(); });
    // Without dmDb the table is never opened, so ReloadItems returns at once and the view stays
    // empty.
    if (dmDb) {
        dbPlanner->SetDatabase(dmDb->db);
        DataSetAction::run([this] { dbPlanner->Open(); });
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    tbPlanner = new QORtoolbar(this);
    tbPlanner->setObjectName(QStringLiteral("tbPlanner"));
    tbPlanner->SetDataSource(dsPlanner);
    tbPlanner->SetDocked(true);
    for (const char *caption : { "Close", "Dock", "Report:Groups.htm", "Help:tutorial/tutorial.html" })
        tbPlanner->addButton(QLatin1String(caption));
    tbPlanner->addWidget(new QLabel(QStringLiteral(" Planner/Calendar "), tbPlanner));
    // The arrows move by as many days as the view has columns: with 2 columns, each step is two
    // days.
    QAction *previous = tbPlanner->addAction(QStringLiteral("<"));
    previous->setObjectName(QStringLiteral("butPlannerPrev"));
    previous->setToolTip(QStringLiteral("Previous days"));
    QAction *next = tbPlanner->addAction(QStringLiteral(">"));
    next->setObjectName(QStringLiteral("butPlannerNext"));
    next->setToolTip(QStringLiteral("Next days"));
    connect(previous, &QAction::triggered, this, &TformPlanner::plannerPlannerPrev);
    connect(next, &QAction::triggered, this, &TformPlanner::plannerPlannerNext);
    layout->addWidget(tbPlanner);

    auto *split = new QSplitter(this);
    plannerBox = new QScrollArea(split);
    plannerBox->setObjectName(QStringLiteral("plannerBox"));
    plannerBox->setWidgetResizable(true);
    planner = new PlannerView(plannerBox);
    planner->setObjectName(QStringLiteral("planner"));
    planner->SetPictures(plannerPictures(*style()));
    plannerBox->setWidget(planner);
    split->addWidget(plannerBox);

    pages = new QTabWidget(split);
    pages->setObjectName(QStringLiteral("pages"));
    auto *details = new QWidget(pages);
    details->setObjectName(QStringLiteral("tabDetails"));
    auto *detailsLayout = new QVBoxLayout(details);
    MonthCalendar1 = new QCalendarWidget(details);
    MonthCalendar1->setObjectName(QStringLiteral("MonthCalendar1"));
    MonthCalendar1->setVerticalHeaderFormat(QCalendarWidget::ISOWeekNumbers);
    detailsLayout->addWidget(MonthCalendar1);
    navPlanner = new TDBNavigator(details);
    navPlanner->setObjectName(QStringLiteral("navPlanner"));
    navPlanner->SetDataSource(dsPlanner);
    navPlanner->SetConfirmDelete(true);
    detailsLayout->addWidget(navPlanner);
    auto *times = new QHBoxLayout;
    const auto picker = [&](const char *field) {
        auto *made = new TDBDateTimePicker(details);
        made->setObjectName(QLatin1String(field));
        made->SetDataSource(dsPlanner);
        made->SetDataField(QLatin1String(field));
        made->setDisplayFormat(QStringLiteral("dd/MM/yyyy hh:mm"));
        return made;
    };
    times->addWidget(picker("STARTTIME"));
    times->addWidget(new QLabel(QStringLiteral("to :"), details));
    times->addWidget(picker("ENDTIME"));
    detailsLayout->addLayout(times);
    auto *subject = new TDBEdit(details);
    subject->setObjectName(QStringLiteral("SUBJECT"));
    subject->SetDataSource(dsPlanner);
    subject->SetDataField(QStringLiteral("SUBJECT"));
    detailsLayout->addWidget(subject);
    auto *notes = new TDBMemo(details);
    notes->setObjectName(QStringLiteral("NOTES"));
    notes->SetDataSource(dsPlanner);
    notes->SetDataField(QStringLiteral("NOTES"));
    detailsLayout->addWidget(notes, 1);
    pages->addTab(details, QStringLiteral("Details"));
    auto *options = new QWidget(pages);
    options->setObjectName(QStringLiteral("tabOptions"));
    auto *optionsForm = new QFormLayout(options);
    edDayColumns = new QSpinBox(options);
    edDayColumns->setObjectName(QStringLiteral("edDayColumns"));
    // Day columns run from 1 to PlannerEntries::MaxColumns and start at 2.
    edDayColumns->setRange(1, PlannerEntries::MaxColumns);
    edDayColumns->setValue(2);
    optionsForm->addRow(QStringLiteral("Day Columns"), edDayColumns);
    pages->addTab(options, QStringLiteral("Options"));
    split->addWidget(pages);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    layout->addWidget(split, 1);

    ItemPopup = new QMenu(this);
    ItemPopup->setObjectName(QStringLiteral("ItemPopup"));
    Color1 = ItemPopup->addAction(QStringLiteral("Color"));
    Color1->setObjectName(QStringLiteral("Color1"));
    Caption1 = ItemPopup->addAction(QStringLiteral("Caption"));
    Caption1->setObjectName(QStringLiteral("Caption1"));
    // Checkable. Its check is set from the selected entry just before the item popup opens.
    Caption1->setCheckable(true);
    popupPlanner = new QMenu(this);
    popupPlanner->setObjectName(QStringLiteral("popupPlanner"));
    InsertNote1 = popupPlanner->addAction(QStringLiteral("Insert Note"));
    InsertNote1->setObjectName(QStringLiteral("InsertNote1"));
    Report1 = popupPlanner->addAction(QStringLiteral("Report"));
    Report1->setObjectName(QStringLiteral("Report1"));
    connect(Color1, &QAction::triggered, this, &TformPlanner::Color1Click);
    connect(Caption1, &QAction::triggered, this, &TformPlanner::Caption1Click);
    connect(InsertNote1, &QAction::triggered, this, &TformPlanner::InsertNote1Click);
    // Connected through a lambda, which drops the path that Report1Click returns.
    connect(Report1, &QAction::triggered, this, [this] { Report1Click(); });

    planner->OnItemInsert
        = [this](int column, QDateTime start, QDateTime end) { plannerItemInsert(column, start, end); };
    planner->OnItemSelect = [this](int index) { plannerItemSelect(index); };
    // Each right-click refreshes the Caption check before the popup is shown at the given point.
    planner->OnItemRightClick = [this](int, QPoint at) {
        plannerItemPopupPrepare();
        ItemPopup->popup(at);
    };
    planner->OnPlannerRightClick = [this](QPoint at) { popupPlanner->popup(at); };
    connect(MonthCalendar1, &QCalendarWidget::clicked, this, &TformPlanner::MonthCalendar1Click);
    connect(edDayColumns, &QSpinBox::valueChanged, this, &TformPlanner::edDayColumnsChange);

    // Shows today's date, and through SetDay the headers and entries too.
    SetDay(QDate::currentDate());
}

TformPlanner::~TformPlanner()
{
    if (formPlanner == this)
        formPlanner = nullptr;
}

QDate TformPlanner::Day() const
{
    return planner->Day();
}

// Every day change goes through here, so the headers and items always match the shown day.
void TformPlanner::SetDay(const QDate &day)
{
    planner->SetDay(day);
    UpdateDayHeaders();
}

// Sets the column count on the view, builds the headers from the first day, then reloads.
// Positions() later reads back this count.
void TformPlanner::UpdateDayHeaders()
{
    const int columns = edDayColumns->value();
    planner->SetPositions(columns);
    planner->SetHeaders(PlannerEntries::DayHeaders(Day(), columns));
    ReloadItems();
}

// Reloads the entries for the shown days and keeps the table on the same entry. The current key is
// read first, and the table is relocated to it after the refresh. Controls are disabled in
// between, so bound edits do not follow the cursor while the set is walked.
void TformPlanner::ReloadItems()
{
    if (!dbPlanner->Active())
        return;
    const QString current
        = dbPlanner->IsEmpty() ? QString() : dbPlanner->FieldByName(QStringLiteral("PLANNERKEY"))->AsString();
    if (dbPlanner->State() != TDataSetState::dsBrowse)
        return; // an entry being edited is read again once it is posted
    dbPlanner->DisableControls();
    dbPlanner->Refresh();
    m_items = PlannerEntries::Load(*dbPlanner, Day(), planner->Positions());
    if (!current.isEmpty())
        dbPlanner->Locate(QStringLiteral("PLANNERKEY"), current, {});
    dbPlanner->EnableControls();
    planner->SetItems(m_items);
}

void TformPlanner::MonthCalendar1Click()
{
    SetDay(MonthCalendar1->selectedDate());
}

void TformPlanner::plannerPlannerNext()
{
    SetDay(Day().addDays(planner->Positions()));
}

void TformPlanner::plannerPlannerPrev()
{
    SetDay(Day().addDays(-planner->Positions()));
}

void TformPlanner::edDayColumnsChange()
{
    UpdateDayHeaders();
}

// Writes the entry and shows any refusal as a warning. The view is reloaded either way unless the
// store throws. Indexes into m_items change on reload, so the entry whose key matches item.key is
// selected again.
void TformPlanner::store(PlannerItem item)
{
    QString refusal;
    if (!DataSetAction::run([&] { refusal = PlannerEntries::Store(*dbPlanner, item); }))
        return;
    if (!refusal.isEmpty())
        Dialogs::warning(refusal);
    ReloadItems();
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items[i].key == item.key)
            planner->SetSelectedItem(i);
}

// A new entry from a drag in the view: its span is the dragged range, and its notes hold a
// creation line built from the current time.
void TformPlanner::plannerItemInsert(int, const QDateTime &start, const QDateTime &end)
{
    PlannerItem item;
    item.begin = start;
    item.end = end;
    item.notes = PlannerEntries::CreatedText(QDateTime::currentDateTime());
    store(item);
}

// Ignores indexes outside m_items or an inactive table. A pending edit is posted first; if that
// post fails, the table stays where it was.
void TformPlanner::plannerItemSelect(int index)
{
    if (index < 0 || index >= m_items.size() || !dbPlanner->Active())
        return;
    if (dbPlanner->State() != TDataSetState::dsBrowse && !DataSetAction::run([this] { dbPlanner->Post(); }))
        return;
    dbPlanner->Locate(QStringLiteral("PLANNERKEY"), m_items[index].key, {});
}

// Points into m_items. The pointer is invalid once ReloadItems replaces the list, so callers copy
// the entry before store().
PlannerItem *TformPlanner::selectedItem()
{
    const int index = planner->SelectedItem();
    return index >= 0 && index < m_items.size() ? &m_items[index] : nullptr;
}

// Dialogs::answerOrShow gives the answer; its shown path is the lambda. A cancelled QColorDialog
// gives an invalid colour, which leaves the result unset. A colour name that does not parse, or a
// result that is not Ok, changes nothing.
void TformPlanner::Color1Click()
{
    PlannerItem *item = selectedItem();
    if (!item)
        return;
    const DialogRequest request { DialogKind::Window, QStringLiteral("Color"), QStringLiteral("ColorDialog1"),
        colourOf(item->color).name() };
    const DialogAnswer answer = Dialogs::answerOrShow(request, [this, item] {
        DialogAnswer shown;
        const QColor chosen = QColorDialog::getColor(colourOf(item->color), this, QStringLiteral("Color"));
        if (chosen.isValid()) {
            shown.result = DialogResult::Ok;
            shown.input = chosen.name();
        }
        return shown;
    });
    const QColor chosen(answer.input.value_or(QString()));
    if (answer.result != DialogResult::Ok || !chosen.isValid())
        return;
    // Copied before store(), because the reload inside it invalidates item.
    PlannerItem changed = *item;
    changed.color = colourValue(chosen);
    store(changed);
}

void TformPlanner::plannerItemPopupPrepare()
{
    const PlannerItem *item = selectedItem();
    Caption1->setChecked(item && item->caption);
}

void TformPlanner::Caption1Click()
{
    PlannerItem *item = selectedItem();
    if (!item)
        return;
    PlannerItem changed = *item;
    changed.caption = !changed.caption;
    store(changed);
}

// With no selection, the first active slot of column 0 is selected, so the note gets a span. A
// cancelled input stores nothing.
void TformPlanner::InsertNote1Click()
{
    if (!planner->CurrentSelection().valid())
        planner->Select(0, PlannerEntries::FirstActiveSlot, PlannerEntries::FirstActiveSlot);
    const std::optional<QString> text
        = Dialogs::inputText(QStringLiteral("Insert Note"), QStringLiteral("Note"));
    if (!text)
        return;
    PlannerItem item;
    item.begin = planner->SelectionStart();
    item.end = planner->SelectionEnd();
    item.notes = *text;
    store(item);
}

// Writes the report of the loaded entries to planner.html in the working directory, or in the
// current directory when there is no manager, then opens it in the browser. Returns the path, or
// an empty string if writing fails.
QString TformPlanner::Report1Click()
{
    const QString path = QDir(manager ? manager->WorkingDir() : QDir::currentPath())
                             .filePath(QStringLiteral("planner.html"));
    if (!TextFile::write(path, PlannerEntries::ReportHtml(m_items, Day(), planner->Positions())).ok) {
        Dialogs::warning(
            QStringLiteral("The report cannot be written to \"%1\".").arg(QDir::toNativeSeparators(path)));
        return QString();
    }
    ProgramFrame::Current().NavigateBrowser(path);
    return path;
}

// Tries to post a pending edit, then closes through the screen service. The close is accepted
// whether or not the post succeeds.
void TformPlanner::closeEvent(QCloseEvent *event)
{
    if (dbPlanner->State() != TDataSetState::dsBrowse && dbPlanner->State() != TDataSetState::dsInactive)
        DataSetAction::run([this] { dbPlanner->Post(); });
    ScreenService::CloseAction action = ScreenService::CloseAction::None;
    ScreenService::CloseScreen(action, formPlanner);
    event->accept();
}
