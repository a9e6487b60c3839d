/*
 * Builds the Import/Export window. On the export page a radio group picks how records are
 * selected, and a tab panel shows only the page for that choice. The import page previews the
 * package held in m_package. Export gathers PackageSelection lists from ExportSelections and hands
 * them to PackageWriter, which writes through the export folder into the chosen zip. Import opens
 * or inspects a package into m_package, recounts it against the database, asks for confirmation
 * and merges it with PackageMerge. It then drops the cached generator tables and asks the manager
 * to update the creature list.
 */
#include "qordesk/campaign/screens/TformImportExport.h"

#include "qordesk/campaign/ExportSelections.h"
#include "qordesk/campaign/PackageMerge.h"
#include "qordesk/campaign/PackageWriter.h"
#include "qordesk/campaign/ProgramGeneratorTables.h"

#include "platform/db/TDatabase.h"
#include "platform/db/TField.h"
#include "platform/sys/Dialogs.h"
#include "platform/ui/TtsDBGrid.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/records/CreatureRecords.h"
#include "qordesk/core/services/BusyCursor.h"
#include "qordesk/core/services/QORmanager.h"
#include "qordesk/shell/ScreenService.h"
#include "qorparts/QORtoolbar.h"
#include "qorparts/data/QorTable.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

// Set by the constructor and cleared by the destructor only while it still points at that window,
// so a newer window's pointer survives an older one's destruction.
TformImportExport *formImportExport = nullptr;

namespace {

// The export user stays for the program's run.
QString exportUser;

// Falls back to the current directory when there is no manager. The export folder and both file
// dialogs start from here.
QString programFolder()
{
    return manager ? manager->WorkingDir() : QDir::currentPath();
}

// Gives empty text for a null, closed or empty data set or a missing field, so callers need no
// checks of their own. For example, with no adventure open, CurrentAdventure gets an empty id and
// the export stops with a message.
QString fieldText(TDataSet *dataSet, const char *name)
{
    if (!dataSet || !dataSet->Active() || dataSet->IsEmpty())
        return {};
    const TField *field = dataSet->FindField(QLatin1String(name));
    return field ? field->AsString() : QString();
}

} // namespace

TformImportExport::TformImportExport(QWidget *parent)
    : QWidget(parent)
{
    formImportExport = this;
    setObjectName(QStringLiteral("formImportExport"));
    setWindowTitle(QStringLiteral("Import/Export"));
    resize(760, 560);
    // The user is taken from QorTable::User, or "Unknown" when that is empty, only while
    // exportUser is still empty. After that it keeps the last value an export read from edUser.
    if (exportUser.isEmpty())
        exportUser = QorTable::User.isEmpty() ? QStringLiteral("Unknown") : QorTable::User;
    // Creates the export folder if it is missing; an existing folder is left as it is.
    QDir().mkpath(ExportFolder());

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    tbImportExport = new QORtoolbar(this);
    tbImportExport->setObjectName(QStringLiteral("tbImportExport"));
    tbImportExport->SetDocked(true);
    for (const char *caption : { "Close", "Dock", "Help:tutorial/tutorial.html" })
        tbImportExport->addButton(QLatin1String(caption));
    tbImportExport->addWidget(new QLabel(QStringLiteral(" Import/Export "), tbImportExport));
    layout->addWidget(tbImportExport);

    pagImportExport = new QTabWidget(this);
    pagImportExport->setObjectName(QStringLiteral("pagImportExport"));
    layout->addWidget(pagImportExport, 1);

    // Export page.
    auto *exportPage = new QWidget(pagImportExport);
    auto *exportLayout = new QHBoxLayout(exportPage);
    auto *by = new QGroupBox(QStringLiteral(" By "), exportPage);
    by->setObjectName(QStringLiteral("grpByBox"));
    auto *byLayout = new QVBoxLayout(by);
    grpBy = new QButtonGroup(this);
    grpBy->setObjectName(QStringLiteral("grpBy"));
    // Button ids 0 to 4 follow this order and are cast straight to Kind. pagExp's tabs are added
    // in the same order, and grpByClick shows the tab whose index equals the checked id, so all
    // three orders must stay in step.
    const char *kinds[] = { "Source", "User", "Current Adventure", "Current Creature List", "Current Creature" };
    for (int i = 0; i < 5; ++i) {
        auto *button = new QRadioButton(QLatin1String(kinds[i]), by);
        grpBy->addButton(button, i);
        byLayout->addWidget(button);
    }
    grpBy->button(BySource)->setChecked(true);
    byLayout->addStretch(1);
    butDoIt = new QPushButton(QStringLiteral("Do It !"), by);
    butDoIt->setObjectName(QStringLiteral("butDoIt"));
    byLayout->addWidget(butDoIt);
    exportLayout->addWidget(by);

    auto *right = new QVBoxLayout;
    pagExp = new QTabWidget(exportPage);
    pagExp->setObjectName(QStringLiteral("pagExp"));
    // Each call adds one tab to pagExp holding a wrapped explanation and returns the tab's layout,
    // so the caller can add the page's own widgets below it.
    auto page = [this](const QString &title, const QString &explanation) {
        auto *widget = new QWidget(pagExp);
        auto *box = new QVBoxLayout(widget);
        auto *label = new QLabel(explanation, widget);
        label->setWordWrap(true);
        box->addWidget(label);
        pagExp->addTab(widget, title);
        return box;
    };
    QVBoxLayout *sourcePage = page(QStringLiteral("Source"),
        QStringLiteral("Exports the records of the ticked sources from every table that has a source. "
                       "With no source ticked, every record of those tables is exported."));
    lstSource = new QListWidget;
    lstSource->setObjectName(QStringLiteral("lstSource"));
    sourcePage->addWidget(lstSource, 1);
    QVBoxLayout *userPage = page(QStringLiteral("User"),
        QStringLiteral("Exports the records stamped with this user ID from every table that keeps one."));
    edUser = new QLineEdit(exportUser);
    edUser->setObjectName(QStringLiteral("edUser"));
    userPage->addWidget(edUser);
    userPage->addStretch(1);
    QVBoxLayout *adventurePage = page(QStringLiteral("Adventure"),
        QStringLiteral("Exports the current adventure: its creatures with their details, groups, maps, map "
                       "locations, map items and encyclopaedia entries."));
    lblAdventure = new QLabel;
    lblAdventure->setObjectName(QStringLiteral("lblAdventure"));
    adventurePage->addWidget(lblAdventure);
    adventurePage->addStretch(1);
    QVBoxLayout *listPage = page(QStringLiteral("List"),
        QStringLiteral("Exports the creatures of the creature list with their details."));
    lblList = new QLabel;
    lblList->setObjectName(QStringLiteral("lblList"));
    listPage->addWidget(lblList);
    // The creature list itself, with the list's own columns.
    gridList = new TtsDBGrid;
    gridList->setObjectName(QStringLiteral("gridList"));
    gridList->SetGridMode(TtsGridMode::gmBrowse);
    gridList->SetDataSource(dmDb ? dmDb->dsBeingsView : nullptr);
    listPage->addWidget(gridList, 1);
    QVBoxLayout *creaturePage = page(QStringLiteral("Creature"),
        QStringLiteral("Exports the current creature with its details."));
    lblCreature = new QLabel;
    lblCreature->setObjectName(QStringLiteral("lblCreature"));
    creaturePage->addWidget(lblCreature);
    creaturePage->addStretch(1);
    right->addWidget(pagExp, 1);
    lblExportResult = new QLabel;
    lblExportResult->setObjectName(QStringLiteral("lblExportResult"));
    lblExportResult->setWordWrap(true);
    lblExportResult->setTextFormat(Qt::PlainText); // it quotes file names
    right->addWidget(lblExportResult);
    exportLayout->addLayout(right, 1);
    pagImportExport->addTab(exportPage, QStringLiteral("Export"));

    // Import page.
    auto *importPage = new QWidget(pagImportExport);
    auto *importLayout = new QVBoxLayout(importPage);
    auto *buttons = new QHBoxLayout;
    butSelectFile = new QPushButton(QStringLiteral("Select Import File"), importPage);
    butSelectFile->setObjectName(QStringLiteral("butSelectFile"));
    butImport = new QPushButton(QStringLiteral("Import Now!"), importPage);
    butImport->setObjectName(QStringLiteral("butImport"));
    buttons->addWidget(butSelectFile);
    buttons->addWidget(butImport);
    buttons->addStretch(1);
    // The text import of rule records has no menu item of its own: it is reached from here.
    butTextImport = new QPushButton(QStringLiteral("Import Rule Records From Text..."), importPage);
    butTextImport->setObjectName(QStringLiteral("butTextImport"));
    buttons->addWidget(butTextImport);
    importLayout->addLayout(buttons);
    auto *contents = new QHBoxLayout;
    dbList = new QListWidget(importPage);
    dbList->setObjectName(QStringLiteral("dbList"));
    dbList->setMaximumWidth(440);
    contents->addWidget(dbList);
    pagImport = new QTabWidget(importPage);
    pagImport->setObjectName(QStringLiteral("pagImport"));
    gridCreatures = new QTableWidget(pagImport);
    gridCreatures->setObjectName(QStringLiteral("gridCreatures"));
    gridAdventure = new QTableWidget(pagImport);
    gridAdventure->setObjectName(QStringLiteral("gridAdventure"));
    for (QTableWidget *grid : { gridCreatures, gridAdventure }) {
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->verticalHeader()->hide();
    }
    pagImport->addTab(gridCreatures, QStringLiteral("Creatures"));
    pagImport->addTab(gridAdventure, QStringLiteral("Adventures"));
    contents->addWidget(pagImport, 1);
    importLayout->addLayout(contents, 1);
    lblImportResult = new QLabel(importPage);
    lblImportResult->setObjectName(QStringLiteral("lblImportResult"));
    lblImportResult->setWordWrap(true);
    lblImportResult->setTextFormat(Qt::PlainText); // it quotes the package's entry names
    importLayout->addWidget(lblImportResult);
    pagImportExport->addTab(importPage, QStringLiteral("Import"));

    // The file choosers are held as function objects. Callers treat a null or empty result as a
    // cancelled choice. The save dialog does not confirm overwriting, because butDoItClick asks
    // the question itself after it has added the ".zip" suffix.
    chooseExportFile = [this] {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Veldrakon - Export File As"),
            QDir(programFolder()).filePath(QStringLiteral("qor_export.zip")), QStringLiteral("Zip files (*.zip)"),
            nullptr, QFileDialog::DontConfirmOverwrite);
    };
    chooseImportFile = [this] {
        return QFileDialog::getOpenFileName(
            this, QStringLiteral("Veldrakon - Import File"), programFolder(), QStringLiteral("Zip Files (*.zip)"));
    };

    // Adds one unchecked item per source record, opening the table first if it is closed. The walk
    // from First leaves the table's current record at its end.
    if (dmDb && dmDb->tabSrc) {
        TDataSet *sources = dmDb->tabSrc;
        if (!sources->Active())
            sources->Open();
        for (sources->First(); !sources->Eof(); sources->Next()) {
            auto *item = new QListWidgetItem(fieldText(sources, "Source"), lstSource);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
    }

    // Every tab switch refreshes the labels and previews. Switching to the Import tab (index 1)
    // also re-reads the export folder first.
    connect(grpBy, &QButtonGroup::idClicked, this, [this] { grpByClick(); });
    connect(pagImportExport, &QTabWidget::currentChanged, this, [this] {
        if (pagImportExport->currentIndex() == 1)
            ReadExportFolder();
        RefreshLists();
    });
    connect(butDoIt, &QPushButton::clicked, this, &TformImportExport::butDoItClick);
    connect(butSelectFile, &QPushButton::clicked, this, &TformImportExport::butSelectFileClick);
    connect(butImport, &QPushButton::clicked, this, &TformImportExport::butImportClick);
    // The text import opens as its own screen rather than inside this window.
    connect(butTextImport, &QPushButton::clicked, this,
        [] { ScreenService::ShowScreen(QStringLiteral("TformImport"), false, true); });
    // The folder is read before grpByClick, whose RefreshLists then previews any package already
    // in the export folder.
    ReadExportFolder();
    grpByClick();
}

TformImportExport::~TformImportExport()
{
    if (formImportExport == this)
        formImportExport = nullptr;
}

// The screen service closes the screen with no extra action, and the event is accepted so the
// window closes.
void TformImportExport::closeEvent(QCloseEvent *event)
{
    ScreenService::CloseAction action = ScreenService::CloseAction::None;
    ScreenService::CloseScreen(action, formImportExport);
    event->accept();
}

QString TformImportExport::ExportFolder() const
{
    return QDir(programFolder()).filePath(QStringLiteral("export"));
}

TDatabase *TformImportExport::database() const
{
    return dmDb ? dmDb->db : nullptr;
}

TformImportExport::Kind TformImportExport::kind() const
{
    // checkedId is -1 when no button is checked; qMax turns that into 0, which selects by source.
    return Kind(qMax(0, grpBy->checkedId()));
}

void TformImportExport::grpByClick()
{
    // Hides every tab except the one whose index equals the kind, then makes that tab current.
    for (int i = 0; i < pagExp->count(); ++i)
        pagExp->setTabVisible(i, i == kind());
    pagExp->setCurrentIndex(kind());
    RefreshLists();
}

// Reads the ID of each row by its index without moving the view's current record. The list is
// empty when the view is missing or closed, or when it has no ID field.
QVariantList TformImportExport::creatureListIds() const
{
    QVariantList ids;
    TDataSet *list = dmDb ? dmDb->qryBeingsView : nullptr;
    if (!list || !list->Active())
        return ids;
    for (int row = 0; row < list->RecordCount(); ++row)
        if (const TField *field = list->FindField(QStringLiteral("ID")))
            ids.append(list->FieldValueAt(row, field).toLongLong());
    return ids;
}

// Refreshes the labels from the current adventure, list and creature, then rebuilds the package
// summary and both previews from m_package.
void TformImportExport::RefreshLists()
{
    lblAdventure->setText(dmDb ? fieldText(dmDb->tabAdventure, "Name") : QString());
    lblList->setText(QStringLiteral("%1 creatures in the list").arg(creatureListIds().size()));
    if (dmDb)
        lblCreature->setText(
            QStringLiteral("%1  (%2)").arg(fieldText(dmDb->tabBeing, "name"), fieldText(dmDb->tabBeing, "raceDesc")));
    dbList->clear();
    for (const QString &line : m_package.summary())
        dbList->addItem(line);
    fillGrid(gridCreatures, QStringLiteral("being"),
        { QStringLiteral("ID"), QStringLiteral("Name"), QStringLiteral("ClassDesc"), QStringLiteral("Level"),
            QStringLiteral("hd") });
    fillGrid(gridAdventure, QStringLiteral("adventure"), { QStringLiteral("ID"), QStringLiteral("Name") });
}

// With no entry for the table, the grid ends with no columns and no rows. Otherwise it shows the
// preview rows for the named columns, and a row shorter than the column list leaves its last cells
// empty.
void TformImportExport::fillGrid(QTableWidget *grid, const QString &table, const QStringList &columns)
{
    grid->clear();
    const PackageEntry *entry = m_package.entry(table);
    grid->setColumnCount(entry ? int(columns.size()) : 0);
    grid->setRowCount(0);
    if (!entry)
        return;
    grid->setHorizontalHeaderLabels(columns);
    const QList<QStringList> rows = PackageReader::preview(*entry, columns);
    grid->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r)
        for (int c = 0; c < int(rows[r].size()); ++c)
            grid->setItem(r, c, new QTableWidgetItem(rows[r][c]));
    grid->resizeColumnsToContents();
}

void TformImportExport::butDoItClick()
{
    // The typed user is stored before any check, so it lasts for the run even when the export
    // stops early.
    exportUser = edUser->text();
    TDatabase *db = database();
    if (!db)
        return;
    QString path = chooseExportFile ? chooseExportFile() : QString();
    if (path.isEmpty())
        return;
    // A path without a suffix gets ".zip" (for example "backup" becomes "backup.zip"), and the
    // existence check below uses the extended path.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".zip");
    if (QFileInfo::exists(path)
        && !Dialogs::confirm(QStringLiteral("\"%1\" exists already.\nReplace it?").arg(QFileInfo(path).fileName()))) {
        // The line still told of the last export.
        lblExportResult->setText(QStringLiteral("Nothing was exported: \"%1\" was kept as it was.")
                                     .arg(QDir::toNativeSeparators(path)));
        return;
    }
    SysResult written;
    QStringList leftOut;
    {
        BusyCursor busy;
        QList<PackageSelection> selections;
        // A std::exception thrown while selecting becomes a failed result, and that failure skips
        // the write below.
        try {
            switch (kind()) {
            case BySource: {
                QStringList sources;
                for (int i = 0; i < lstSource->count(); ++i)
                    if (lstSource->item(i)->checkState() == Qt::Checked)
                        sources.append(lstSource->item(i)->text());
                selections = ExportSelections::bySource(*db, sources, &leftOut);
                break;
            }
            case ByUser:
                selections = ExportSelections::byUser(*db, exportUser, &leftOut);
                break;
            case CurrentAdventure: {
                const QString id = fieldText(dmDb->tabAdventure, "ID");
                // A failure set here leaves selections empty and skips the write.
                if (id.isEmpty()) {
                    written = SysResult::failure(QStringLiteral("There is no current adventure to export."));
                    break;
                }
                selections = ExportSelections::adventure(*db, id.toLongLong());
                break;
            }
            case CurrentCreatureList:
                selections = ExportSelections::creatures(*db, creatureListIds());
                break;
            case CurrentCreature: {
                const int id = dmDb->Creatures().CurrentCreatureId();
                // A creature id of zero or less selects no creatures.
                selections = ExportSelections::creatures(*db, id > 0 ? QVariantList { id } : QVariantList {});
                break;
            }
            }
        } catch (const std::exception &e) {
            written = SysResult::failure(QString::fromUtf8(e.what()));
        }
        // Writing runs only when nothing failed during selection; the busy cursor covers both
        // selecting and writing.
        if (written.ok)
            written = PackageWriter::write(*db, selections, ExportFolder(), path);
    }
    if (!written.ok) {
        lblExportResult->setText(written.message);
        Dialogs::error(written.message);
        return;
    }
    // leftOut holds the tables the selection helpers dropped. When it is empty the export is
    // reported plainly; otherwise the message names those tables in a warning.
    if (leftOut.isEmpty()) {
        lblExportResult->setText(QStringLiteral("Exported to %1").arg(QDir::toNativeSeparators(path)));
        return;
    }
    const QString notice = QStringLiteral("Exported to %1, without the rows of %2: these tables have no key an "
                                          "import could merge them by.")
                               .arg(QDir::toNativeSeparators(path), leftOut.join(QStringLiteral(", ")));
    lblExportResult->setText(notice);
    Dialogs::warning(notice);
}

// With no database, or an export folder with no entries (hidden and system ones included),
// m_package becomes an empty reader and the label is left unchanged. Otherwise the folder is
// inspected as a package and the result is shown.
void TformImportExport::ReadExportFolder()
{
    TDatabase *db = database();
    const QDir folder(ExportFolder());
    if (!db || folder.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        m_package = PackageReader();
        return;
    }
    SysResult read;
    {
        BusyCursor busy;
        read = m_package.inspect(ExportFolder(), *db);
    }
    lblImportResult->setText(read.ok ? QStringLiteral("The export folder holds a package: ready to import.") : read.message);
}

void TformImportExport::butSelectFileClick()
{
    TDatabase *db = database();
    const QString path = chooseImportFile ? chooseImportFile() : QString();
    if (!db || path.isEmpty())
        return;
    SysResult opened;
    {
        BusyCursor busy;
        // The chosen zip is opened through the export folder into m_package.
        opened = m_package.open(path, ExportFolder(), *db);
    }
    // The lists are refreshed even when opening fails, so the previews match whatever m_package
    // now holds.
    RefreshLists();
    if (!opened.ok) {
        lblImportResult->setText(opened.message);
        Dialogs::error(opened.message);
        return;
    }
    lblImportResult->setText(QStringLiteral("%1: ready to import").arg(QFileInfo(path).fileName()));
}

void TformImportExport::butImportClick()
{
    TDatabase *db = database();
    // No entries means no package has been opened or found in the export folder.
    if (!db || m_package.entries().isEmpty()) {
        Dialogs::notice(QStringLiteral("Select an import file first."));
        return;
    }
    // What an earlier import (or other work since the package was opened) changed counts too.
    m_package.recount(*db);
    RefreshLists();
    const QString question = QStringLiteral("This can over-write existing data.\n%1\nContinue?")
                                 .arg(m_package.summary().join(u'\n'));
    // Declining leaves the database untouched, though the recounted summary is already shown.
    if (!Dialogs::confirm(question))
        return;
    SysResult merged;
    {
        BusyCursor busy;
        // The data module's counters are passed when it exists, or null without one. The steps
        // after the merge run whether or not it succeeded.
        merged = PackageMerge::merge(*db, m_package, dmDb ? &dmDb->counters() : nullptr);
        // Rolls read the generator tables as they are now, not as they were cached before the import.
        ProgramGeneratorTables::DropAll();
        m_package.recount(*db);
        if (manager)
            manager->ExecuteCommand(QStringLiteral("UpdateCreatureList"));
    }
    RefreshLists();
    if (!merged.ok) {
        lblImportResult->setText(merged.message);
        Dialogs::error(merged.message);
        return;
    }
    // The count is the number of entries in the package, not the number of rows merged.
    lblImportResult->setText(QStringLiteral("Imported %1 tables.").arg(m_package.entries().size()));
}
