/*
 * Shows one parsed rule record for review and editing, then writes it on request. LoadRecord
 * parses the record lines into m_record, and fillGrid lays it out as fixed field columns plus one
 * editable column per value. EditedRecord reads the grid's value cells and the description back
 * over a copy of m_record, and both Cuts and WriteRecord work on that edited copy. Review runs the
 * dialog modally, or takes a hooked answer, and turns the button pressed (kept in m_choice) into
 * Write, Skip or Cancel. Once "All (Ok)" is chosen, m_acceptAll makes every later Review return
 * Write unseen until ClearAcceptAll.
 */
#include "qordesk/campaign/screens/TformImporter.h"

#include "qordesk/campaign/RuleRecordWriter.h"
#include "qordesk/core/data/TdmDb.h"

#include "platform/sys/Dialogs.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Grid columns: where a value came from (hidden), the field and the values.
constexpr int lineColumn = 0;
constexpr int originalColumn = 1;
constexpr int fieldNoColumn = 2;
constexpr int fieldColumn = 3;
// fillGrid hides the first three columns, and value c sits in grid column 4 + c, so the third
// value of a row is in column 6.
constexpr int firstValueColumn = 4;

} // namespace

TformImporter::TformImporter(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("formImporter"));
    setWindowTitle(QStringLiteral("Importer"));
    resize(720, 560);
    auto *layout = new QVBoxLayout(this);
    lblTitle = new QLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    layout->addWidget(lblTitle);
    grid = new QTableWidget(this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->verticalHeader()->hide();
    layout->addWidget(grid, 3);
    memoDesc = new QPlainTextEdit(this);
    memoDesc->setObjectName(QStringLiteral("memoDesc"));
    layout->addWidget(memoDesc, 1);
    lblCuts = new QLabel(this);
    lblCuts->setObjectName(QStringLiteral("lblCuts"));
    lblCuts->setWordWrap(true);
    lblCuts->setTextFormat(Qt::PlainText);
    lblCuts->setStyleSheet(QStringLiteral("color: #a00000;"));
    lblCuts->hide();
    layout->addWidget(lblCuts);
    auto *buttons = new QHBoxLayout;
    chkUpdateDatabase = new QCheckBox(QStringLiteral("Update Database"), this);
    chkUpdateDatabase->setObjectName(QStringLiteral("chkUpdateDatabase"));
    chkUpdateDatabase->setChecked(true);
    buttons->addWidget(chkUpdateDatabase);
    buttons->addStretch(1);
    // With autoDefault off, none of these buttons becomes the dialog's default, so pressing Enter
    // does not press one of them.
    auto button = [this, buttons](const char *name, const QString &caption) {
        auto *made = new QPushButton(caption, this);
        made->setObjectName(QLatin1String(name));
        made->setAutoDefault(false);
        buttons->addWidget(made);
        return made;
    };
    Button1 = button("Button1", QStringLiteral("Columns"));
    butOk = button("butOk", QStringLiteral("Ok"));
    butSkip = button("butSkip", QStringLiteral("Skip"));
    butAll = button("butAll", QStringLiteral("All (Ok)"));
    butCancel = button("butCancel", QStringLiteral("Cancel"));
    layout->addLayout(buttons);
    connect(butOk, &QPushButton::clicked, this, &TformImporter::butOkClick);
    connect(butSkip, &QPushButton::clicked, this, &TformImporter::butSkipClick);
    connect(butAll, &QPushButton::clicked, this, &TformImporter::butAllClick);
    connect(butCancel, &QPushButton::clicked, this, &TformImporter::butCancelClick);
    connect(Button1, &QPushButton::clicked, this, &TformImporter::LayOutColumns);
    // Each edit to a cell rechecks the cuts; fillGrid blocks this signal while it fills and calls
    // showCuts once at its end.
    connect(grid, &QTableWidget::itemChanged, this, &TformImporter::showCuts);
}

void TformImporter::LoadRecord(
    const QStringList &recordLines, const RuleImportKind &kind, const TDataSet *table)
{
    lblTitle->setText(kind.title);
    // The table may be null; Cuts then returns nothing and the cuts label stays hidden.
    m_table = table;
    m_record = ConvRecord::parse(recordLines, kind);
    memoDesc->setPlainText(m_record.description);
    fillGrid();
}

QStringList TformImporter::Cuts() const
{
    return m_table ? RuleRecordWriter::cuts(*m_table, EditedRecord()) : QStringList();
}

void TformImporter::showCuts()
{
    const QStringList cuts = Cuts();
    lblCuts->setText(cuts.isEmpty()
            ? QString()
            : QStringLiteral("Too long for the table, cut when written:\n") + cuts.join(u'\n'));
    // The label only takes room when at least one value would be cut.
    lblCuts->setVisible(!cuts.isEmpty());
}

void TformImporter::LayOutColumns()
{
    // The description edit is kept, but each row's values go back to its original text before the
    // record lays out its columns again, so value edits made in the grid are dropped.
    m_record = EditedRecord();
    for (ConvRow &row : m_record.rows)
        row.values = { row.original };
    m_record.layOutColumns();
    fillGrid();
}

void TformImporter::fillGrid()
{
    // Without the blocker, every setItem would fire itemChanged and rerun showCuts on a
    // half-filled grid.
    const QSignalBlocker filling(grid);
    grid->clear();
    grid->setColumnCount(firstValueColumn + m_record.columns);
    grid->setRowCount(int(m_record.rows.size()));
    QStringList headers { QStringLiteral("LineNo"), QStringLiteral("OrigValue"), QStringLiteral("FieldNo"),
        QStringLiteral("Field") };
    for (int c = 0; c < m_record.columns; ++c)
        headers.append(m_record.columns == 1 ? QStringLiteral("Value") : QStringLiteral("Value %1").arg(c + 1));
    grid->setHorizontalHeaderLabels(headers);
    for (int r = 0; r < int(m_record.rows.size()); ++r) {
        const ConvRow &row = m_record.rows[r];
        auto fixed = [](const QString &text) {
            auto *item = new QTableWidgetItem(text);
            // Only the value cells stay editable, which is why EditedRecord reads nothing from the
            // first four columns.
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            return item;
        };
        grid->setItem(r, lineColumn, fixed(QString::number(row.lineNo)));
        grid->setItem(r, originalColumn, fixed(row.original));
        grid->setItem(r, fieldNoColumn, fixed(QString::number(row.fieldNo)));
        grid->setItem(r, fieldColumn, fixed(row.field));
        for (int c = 0; c < m_record.columns; ++c)
            grid->setItem(r, firstValueColumn + c, new QTableWidgetItem(row.values.value(c)));
    }
    for (int c : { lineColumn, originalColumn, fieldNoColumn })
        grid->setColumnHidden(c, true);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->resizeColumnToContents(fieldColumn);
    showCuts();
}

ConvRecord TformImporter::EditedRecord() const
{
    ConvRecord record = m_record;
    // Rows and cells missing from the grid keep the values m_record already holds.
    for (int r = 0; r < int(record.rows.size()) && r < grid->rowCount(); ++r)
        for (int c = 0; c < record.columns; ++c)
            if (const QTableWidgetItem *item = grid->item(r, firstValueColumn + c))
                record.rows[r].values[c] = item->text();
    record.description = memoDesc->toPlainText();
    return record;
}

TformImporter::Choice TformImporter::Review()
{
    // After "All (Ok)" the dialog is not shown again; each record is written as parsed.
    if (m_acceptAll)
        return Choice::Write;
    // Reset so a choice made in an earlier review never carries into this one.
    m_choice = Choice::Cancel;
    const DialogAnswer answer = Dialogs::answerOrShow({ DialogKind::Window, windowTitle(), lblTitle->text(), {} },
        [this] { return DialogAnswer { exec() == QDialog::Accepted ? DialogResult::Ok : DialogResult::Cancel, {} }; });
    // A hooked answer stands for the buttons: Ok, No for Skip, Yes for "All (Ok)", Cancel.
    switch (answer.result) {
    case DialogResult::Ok:
        // Ok, Skip and "All (Ok)" all accept the dialog; m_choice tells Skip apart, and
        // butAllClick has already set m_acceptAll.
        return m_choice == Choice::Skip ? Choice::Skip : Choice::Write;
    case DialogResult::No:
        return Choice::Skip;
    case DialogResult::Yes:
        m_acceptAll = true;
        return Choice::Write;
    case DialogResult::Cancel:
        break;
    }
    return Choice::Cancel;
}

SysResult TformImporter::WriteRecord(TDataSet &table, QStringList *skippedFields, QStringList *notFound)
{
    // With "Update Database" unticked, the record counts as written although nothing is stored.
    if (!chkUpdateDatabase->isChecked())
        return SysResult::success();
    // Without dmDb every new id comes out as 0.
    const auto nextId = [](const QString &counter) { return dmDb ? dmDb->NextID(counter) : 0; };
    return RuleRecordWriter::write(table, EditedRecord(), skippedFields, nextId, notFound);
}

void TformImporter::butOkClick()
{
    m_choice = Choice::Write;
    accept();
}

void TformImporter::butSkipClick()
{
    m_choice = Choice::Skip;
    accept();
}

void TformImporter::butCancelClick()
{
    m_choice = Choice::Cancel;
    reject();
}

void TformImporter::butAllClick()
{
    m_acceptAll = true;
    m_choice = Choice::Write;
    accept();
}
