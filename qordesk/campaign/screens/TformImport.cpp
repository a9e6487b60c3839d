/*
 * Builds a grid with one row per entry of RuleImportKind::all(), and its button runs each ticked
 * kind through one shared TformImporter, record by record. For each kind it finds the target table
 * through tableOf and loads the kind's file with ConvRecord::load. The importer then reviews and
 * writes each record, and the counts, failures and cut fields are gathered into a report shown in
 * lblResult. Once the importer's accept-all is set, the remaining writes of that kind share one
 * DbTransaction, which is committed after the kind's loop ends.
 */
#include "qordesk/campaign/screens/TformImport.h"

#include "qordesk/campaign/ConvRecord.h"
#include "qordesk/campaign/RuleImportKinds.h"
#include "qordesk/campaign/WholeTableView.h"
#include "qordesk/campaign/screens/TformImporter.h"

#include "platform/db/TTable.h"
#include "platform/sys/Dialogs.h"
#include "qordesk/core/data/DbTransaction.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/services/QORmanager.h"

#include <QCheckBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <optional>

namespace {

// Column of each row's tick box; butImpImportClick reads the check state from this same column.
constexpr int checkColumn = 1;

// Matches a kind's table name against the game data module's tables. An unknown name, or no data
// module at all, gives null, which butImpImportClick reports as a table that is not open.
TDataSet *gameTable(const RuleImportKind &kind)
{
    if (!dmDb)
        return nullptr;
    const QString &table = kind.table;
    if (table == QLatin1String("race"))
        return dmDb->tabRace;
    if (table == QLatin1String("spells"))
        return dmDb->tabSpells;
    if (table == QLatin1String("feats"))
        return dmDb->tabFeats;
    if (table == QLatin1String("conditions"))
        return dmDb->tabConditions;
    if (table == QLatin1String("items"))
        return dmDb->tabItems;
    return nullptr;
}

} // namespace

TformImport::TformImport(QWidget *parent)
    : QWidget(parent)
    , tableOf(gameTable)
    , folder(manager ? manager->WorkingDir() : QDir::currentPath())
{
    setObjectName(QStringLiteral("formImport"));
    setWindowTitle(QStringLiteral("Import"));
    resize(640, 300);
    auto *layout = new QVBoxLayout(this);
    grdImport = new QTableWidget(int(RuleImportKind::all().size()), 5, this);
    grdImport->setObjectName(QStringLiteral("grdImport"));
    grdImport->setHorizontalHeaderLabels(
        { QStringLiteral("Kind"), QStringLiteral("Import"), QStringLiteral("File"), QString(), QString() });
    grdImport->verticalHeader()->hide();
    // Columns 3 and 4 read these lists through value(r), so rows past the second get empty text
    // instead of an out-of-range access.
    const QStringList markers { QStringLiteral("Hit Dice:"), QStringLiteral("Level:") };
    const QStringList offsets { QStringLiteral("-2"), QStringLiteral("-2") };
    for (int r = 0; r < int(RuleImportKind::all().size()); ++r) {
        const RuleImportKind &kind = RuleImportKind::all()[r];
        auto fixed = [](const QString &text) {
            auto *item = new QTableWidgetItem(text);
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            return item;
        };
        grdImport->setItem(r, 0, fixed(kind.caption));
        auto *tick = new QTableWidgetItem;
        // The tick can be checked but not edited as text, and it starts unchecked, so no kind is
        // imported until the user ticks it.
        tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        tick->setCheckState(Qt::Unchecked);
        grdImport->setItem(r, checkColumn, tick);
        grdImport->setItem(r, 2, fixed(kind.file));
        grdImport->setItem(r, 3, fixed(markers.value(r)));
        grdImport->setItem(r, 4, fixed(offsets.value(r)));
    }
    grdImport->resizeColumnsToContents();
    layout->addWidget(grdImport, 1);
    butImpImport = new QPushButton(QStringLiteral("Import"), this);
    butImpImport->setObjectName(QStringLiteral("butImpImport"));
    layout->addWidget(butImpImport, 0, Qt::AlignLeft);
    lblResult = new QLabel(this);
    lblResult->setObjectName(QStringLiteral("lblResult"));
    lblResult->setWordWrap(true);
    layout->addWidget(lblResult);
    connect(butImpImport, &QPushButton::clicked, this, &TformImport::butImpImportClick);
}

TformImport::~TformImport() = default;

// The importer is made on first use as a child of this window, so every later import reuses it and
// it is destroyed with the window.
TformImporter *TformImport::Importer()
{
    if (!m_importer)
        m_importer = new TformImporter(this);
    return m_importer;
}

void TformImport::butImpImportClick()
{
    TformImporter *importer = Importer();
    // Accept-all is cleared before the first record of this run is reviewed.
    importer->ClearAcceptAll();
    QStringList report;
    for (int r = 0; r < int(RuleImportKind::all().size()); ++r) {
        if (grdImport->item(r, checkColumn)->checkState() != Qt::Checked)
            continue;
        const RuleImportKind &kind = RuleImportKind::all()[r];
        // A null tableOf is treated the same as a table that is not open: the kind is reported and
        // skipped.
        TDataSet *table = tableOf ? tableOf(kind) : nullptr;
        if (!table) {
            report.append(QStringLiteral("%1: the table \"%2\" is not open.").arg(kind.caption, kind.table));
            continue;
        }
        QList<QStringList> records;
        // The kind's file is resolved relative to folder. A failed load puts the loader's message
        // into the report and moves on to the next kind.
        if (SysResult loaded = ConvRecord::load(QDir(folder).filePath(kind.file), records); !loaded) {
            report.append(QStringLiteral("%1: %2").arg(kind.caption, loaded.message));
            continue;
        }
        // Searched by name among all its records, whatever part of it a window shows.
        std::optional<WholeTableView> whole;
        whole.emplace(*table, QStringLiteral("o_name"));
        int written = 0, skipped = 0;
        QStringList failures, missingFields, notFound, cuts;
        // Once every record is accepted the rest of the kind is written as one piece of work.
        std::optional<DbTransaction> batch;
        for (const QStringList &record : records) {
            importer->LoadRecord(record, kind, table);
            const TformImporter::Choice choice = importer->Review();
            // The batch is opened at most once per kind, on the first record reviewed after
            // accept-all is set. Records written before that are outside it. The batch opens
            // before the choice is checked, so a Cancel on that record still commits the batch
            // below.
            if (importer->AcceptAll() && !batch)
                batch.emplace(table);
            // Cancel ends only this kind's records; the next ticked kind is still processed.
            if (choice == TformImporter::Choice::Cancel)
                break;
            if (choice == TformImporter::Choice::Skip) {
                ++skipped;
                continue;
            }
            // Cuts are read before WriteRecord and kept only when the write succeeds and
            // chkUpdateDatabase is ticked.
            const QStringList recordCuts = importer->Cuts();
            // missingFields and notFound collect across all records of the kind, so the summary
            // names each shortfall of the whole file.
            if (SysResult done = importer->WriteRecord(*table, &missingFields, &notFound); done) {
                ++written;
                if (importer->chkUpdateDatabase->isChecked())
                    cuts += recordCuts;
            } else
                failures.append(done.message);
        }
        if (batch)
            batch->Commit();
        importer->hide();
        // The view is released after the commit and before the next kind, so each kind's view
        // spans only its own records.
        whole.reset();
        QString line = QStringLiteral("%1: %2 written, %3 skipped").arg(kind.caption).arg(written).arg(skipped);
        // Without chkUpdateDatabase the counts are replaced by a "reviewed" line; the
        // missing-field and not-found notes are still added to it.
        if (!importer->chkUpdateDatabase->isChecked())
            line = QStringLiteral("%1: reviewed, nothing written").arg(kind.caption);
        if (!missingFields.isEmpty())
            line += QStringLiteral("; fields the table does not have: %1").arg(missingFields.join(QLatin1String(", ")));
        if (!notFound.isEmpty())
            line += QStringLiteral("; not in the item catalogue or the feat list (add them by hand): %1")
                        .arg(notFound.join(QLatin1String(", ")));
        report.append(line);
        if (!cuts.isEmpty())
            report.append(QStringLiteral("Cut to fit their fields: ") + cuts.join(QLatin1String("; ")));
        report.append(failures);
    }
    // Each kind adds its summary line, then an optional cuts line, then its failure messages, in
    // that order.
    lblResult->setText(report.join(u'\n'));
}
