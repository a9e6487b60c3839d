/*
 * Runs SQL statements as a data set. Each text is translated through SqlDialect. Parameters are
 * bound from their own values or from the same-named fields of the data set behind DataSource.
 * Opening goes through OpenCursor, which attaches files, probes the statement, decides whether it
 * can be edited live and describes the fields, and then LoadRecords, which hands over rows already
 * read or reads them now. When the query is live, the record reads and writes go to the one source
 * table by rowid; otherwise the base class handles them. ParamLink reports every change in the
 * source, and paramSourceChanged reopens the query only when the values the parameters take from
 * there differ. ExecSQL runs statements without rows and tells the database what kind of change to
 * note.
 */
#include "platform/db/TQuery.h"

#include "platform/db/ColumnType.h"
#include "platform/db/DayCount.h"
#include "platform/db/PackedRow.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/SqliteStatement.h"
#include "platform/db/TDataLink.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TDatabase.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <sqlite3.h>

// Forwards each change of the parameter source to paramSourceChanged, which decides on its own
// whether the query must reopen.
class ParamLink : public TDataLink
{
public:
    explicit ParamLink(TQuery *query)
        : m_query(query)
    {
    }
    void ActiveChanged() override { m_query->paramSourceChanged(); }
    void DataSetChanged() override { m_query->paramSourceChanged(); }
    void DataSetScrolled(int) override { m_query->paramSourceChanged(); }
    void RecordChanged(TField *field) override
    {
        // An edit of one field is not passed on; only a change of the whole record is (a null
        // field).
        if (!field)
            m_query->paramSourceChanged();
    }
    bool followsWhileControlsDisabled() const override { return true; }

private:
    // Not owned: the query destroys this link first in its own destructor.
    TQuery *m_query;
};

namespace {

// QDateTime, QDate and QTime values become the numbers DayCount makes from them, so they bind as
// plain numbers; every other value passes through unchanged.
QVariant bindableParamValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return DayCount::fromDateTime(value.toDateTime());
    case QMetaType::QDate:
        return DayCount::fromDate(value.toDate());
    case QMetaType::QTime:
        return DayCount::fromTime(value.toTime());
    default:
        return value;
    }
}

// The translation of a text with parameters, kept for the next query that runs the same text: the shared
// statements of the data modules run a handful of texts over and over with new values. Texts with their
// values written in are translated each time, so one-off texts do not pile up.
TranslatedSql translationOf(const QString &text)
{
    // One map per thread, so no lock is needed. Once the map holds 512 texts it is emptied as a
    // whole rather than dropping entries one by one, so at most 512 texts are kept per thread.
    thread_local QHash<QString, TranslatedSql> kept;
    if (const auto found = kept.constFind(text); found != kept.cend())
        return *found;
    TranslatedSql made = SqlDialect::translate(text);
    // Only texts that have parameters and attach no files are kept; everything else is translated
    // again on each call.
    if (!made.parameterNames.isEmpty() && made.attachments.isEmpty()) {
        if (kept.size() >= 512)
            kept.clear();
        kept.insert(text, made);
    }
    return made;
}

// Skips leading blanks and one opening parenthesis, then takes the first run of letters in upper
// case. For example, " (select a from t" gives "SELECT". A text that starts with anything else,
// such as a "--" comment, gives an empty keyword.
QString firstKeyword(const QString &sql)
{
    static const QRegularExpression word(QStringLiteral("^\\s*\\(?\\s*([A-Za-z]+)"));
    return word.match(sql).captured(1).toUpper();
}

} // namespace

struct TQuery::Impl
{
    TDatabase *db = nullptr;
    // The joined text that translated belongs to; translatedValid false forces a new translation
    // even when the text is the same (UnPrepare).
    QString translatedFor;
    bool translatedValid = false;
    TranslatedSql translated;
    // Aliases attached by the last attachFiles, detached on close, on a failed open, or after
    // ExecSQL while closed.
    QStringList attachedAliases;

    QList<TFieldDef> fields;
    // Rows already read by describeFromValues; the first LoadRecords after the open takes them and
    // clears pendingValid.
    ViewRows pendingRows;
    bool pendingValid = false;
    // Ids for rows of a query that is not live. It counts up across loads and is never reset on
    // close, so ids stay distinct over reloads of one object.
    qint64 nextId = 1;

    bool live = false;
    // Set only by detectLive and valid only while live is true.
    QString liveTable;       // quoted, with its schema when attached
    QString liveTableBare;   // for the change count
    QStringList liveColumns; // quoted origin columns, one per field
    QString selectSql;       // the statement run for the rows (with the rowid when live)

    // Set by OpenWithRowsOf only for the span of its Open call; OpenCursor and LoadRecords then
    // copy instead of running the statement.
    const TQuery *rowsOf = nullptr; // while opening on another query's rows

    std::unique_ptr<ParamLink> paramLink;
    // The values the parameters took from the source at the last open, compared by
    // paramSourceChanged to skip reopening when nothing it uses changed.
    QVariantList lastSourceValues;
    bool sourceValuesKnown = false;

    const TranslatedSql &translation(const QStringList &sql, TParams &params);
    QVariantList sourceValues(TParams &params, TDataSource *source);
    void attachFiles();
    void detachFiles();
    bool describe(const SqliteStatement &query);
    void describeFromValues(TParams &params, TDataSource *source, const QString &who);
    void readRows(TParams &params, TDataSource *source, const QString &who, RowArena &arena, ViewRows &rows);
    void detectLive(bool requested);
};

TQuery::TQuery(QObject *owner)
    : TDBDataSet(owner)
    , d(std::make_unique<Impl>())
{
    d->paramLink = std::make_unique<ParamLink>(this);
}

TQuery::~TQuery()
{
    // The link goes first, so it cannot call paramSourceChanged on a query that is being torn
    // down.
    d->paramLink.reset();
}

QString TQuery::displayName() const
{
    // Used as the "who" prefix of error messages, for example "Orders: No value for parameter
    // 'id'".
    return objectName();
}

void TQuery::SetSQL(const QStringList &lines)
{
    // An open query is closed so the rows shown always come from the current text; translation
    // waits until the text is needed.
    if (Active())
        Close();
    m_sql = lines;
}

void TQuery::SetSQL(const QString &text)
{
    // Split on newlines; translation joins the lines with '\n' again, so the text comes back the
    // same.
    SetSQL(text.split(u'\n'));
}

// The translation of the current text, redone when the text changed; parameters follow it.
const TranslatedSql &TQuery::Impl::translation(const QStringList &sql, TParams &params)
{
    const QString text = sql.join(u'\n');
    // The check compares the joined text, so edits made in place through the non-const SQL()
    // reference are noticed as well.
    if (!translatedValid || text != translatedFor) {
        // Goes through translationOf, so queries that run the same parameterised text share one
        // translation per thread.
        translated = translationOf(text);
        translatedFor = text;
        translatedValid = true;
        params.assignNames(translated.parameterNames);
    } else if (params.Count() == 0 && !translated.parameterNames.isEmpty()) {
        // The list was cleared to drop the last statement's values: the same text names its parameters again.
        params.assignNames(translated.parameterNames);
    }
    return translated;
}

TParams &TQuery::Params()
{
    // Translated first, so the list holds the names of the current text before a caller looks one
    // up.
    d->translation(m_sql, m_params);
    return m_params;
}

TParam &TQuery::ParamByName(const QString &name)
{
    return Params().ParamByName(name);
}

int TQuery::ParamCount()
{
    return Params().Count();
}

TDataSource *TQuery::DataSource() const
{
    return d->paramLink->DataSource();
}

void TQuery::SetDataSource(TDataSource *source)
{
    // A source over this query would make the query feed its own parameters.
    if (source && source->DataSet() == this)
        raiseError(QStringLiteral("Circular datalinks are not allowed"));
    // Forgetting the last values makes the next notification from the new source reopen the query,
    // whatever values it finds.
    d->sourceValuesKnown = false;
    d->paramLink->SetDataSource(source);
}

bool TQuery::Prepared() const
{
    // True only while the kept translation matches the current text.
    return d->translatedValid && d->translatedFor == m_sql.join(u'\n');
}

void TQuery::Prepare()
{
    d->translation(m_sql, m_params);
}

void TQuery::UnPrepare()
{
    // Only marks the translation stale; parameter values stay and are matched again by name at the
    // next translation.
    d->translatedValid = false;
}

bool TQuery::CanModify() const
{
    // True only when open and detectLive found one editable table.
    return Active() && d->live;
}

// Values of the parameters that were not given one, from the source's data set.
QVariantList TQuery::Impl::sourceValues(TParams &params, TDataSource *source)
{
    // One entry per parameter, in order. An entry is null for a parameter with its own value, for
    // an inactive or missing source, or when the source has no field of that name. The list
    // therefore changes only when a value a parameter actually reads from the source changes.
    QVariantList values;
    TDataSet *dataSet = source ? source->DataSet() : nullptr;
    for (int i = 0; i < params.Count(); ++i) {
        const TParam &param = params.Items(i);
        if (param.Bound() || !dataSet || !dataSet->Active())
            values.append(QVariant());
        else if (const TField *field = dataSet->FindField(param.Name()))
            values.append(field->Value());
        else
            values.append(QVariant());
    }
    return values;
}

static void bindParameters(
    SqliteStatement &statement, TParams &params, TDataSource *source, const QString &who)
{
    TDataSet *dataSet = source ? source->DataSet() : nullptr;
    for (int i = 0; i < params.Count(); ++i) {
        const TParam &param = params.Items(i);
        // Parameters are found in the statement by ":name". A parameter the text does not use gets
        // index 0 and is skipped.
        const int index
            = sqlite3_bind_parameter_index(statement.handle(), (u':' + param.Name()).toUtf8().constData());
        if (index == 0)
            continue;
        // A parameter's own value wins over the source field of the same name.
        if (param.Bound()) {
            statement.bind(index, bindableParamValue(param.Value()));
            continue;
        }
        const TField *field = dataSet && dataSet->Active() ? dataSet->FindField(param.Name()) : nullptr;
        // Without its own value and without a field in an active source, a parameter stops the
        // run, rather than binding nothing and leaving the slot null.
        if (!field)
            throw EDatabaseError(
                QStringLiteral("%1No value for parameter '%2'")
                    .arg(who.isEmpty() ? QString() : who + QLatin1String(": "), param.Name()));
        statement.bind(index, bindableParamValue(field->Value()));
    }
}

void TQuery::Impl::attachFiles()
{
    // SQLite would create a missing file, leaving an empty database behind a mistyped path.
    for (const SqlAttachment &attachment : translated.attachments)
        if (!QFileInfo(attachment.filePath).isFile())
            throw EDatabaseError(QStringLiteral("Table does not exist: %1").arg(attachment.filePath));
    for (const SqlAttachment &attachment : translated.attachments) {
        // The alias is quoted into the text because ATTACH takes an identifier there, while the
        // path is bound as ?1.
        SqliteStatement attach(db->handle(),
            QStringLiteral("ATTACH DATABASE ?1 AS %1").arg(SqlDialect::quoteIdentifier(attachment.alias)));
        attach.bind(1, attachment.filePath);
        attach.step();
        // Each alias is recorded right after its ATTACH succeeds, so detachFiles undoes exactly
        // the ones attached if a later one throws.
        attachedAliases.append(attachment.alias);
    }
}

void TQuery::Impl::detachFiles()
{
    // Results of DETACH are not checked, and the list is cleared either way.
    for (const QString &alias : attachedAliases)
        sqlite3_exec(db->handle(),
            QStringLiteral("DETACH DATABASE %1").arg(SqlDialect::quoteIdentifier(alias)).toUtf8().constData(),
            nullptr, nullptr, nullptr);
    attachedAliases.clear();
}

// The fields of the statement's columns: types from the declared column types. False when a column has
// none (an expression); its type is then read from the values.
bool TQuery::Impl::describe(const SqliteStatement &query)
{
    // When live, column 0 is the hidden rowid and is not a field.
    const int first = live ? 1 : 0;
    const int columns = query.columnCount() - first;
    fields.clear();
    bool declaredOnly = true;
    QStringList names;
    for (int c = 0; c < columns; ++c) {
        TFieldDef field;
        const QString name = query.columnName(c + first);
        QString unique = name;
        // Repeated names get a number, compared without case. For example, "id", "ID" and "id"
        // become "id", "ID_1" and "id_2", because "id_1" already clashes with "ID_1".
        for (int n = 1; names.contains(unique, Qt::CaseInsensitive); ++n)
            unique = QStringLiteral("%1_%2").arg(name).arg(n);
        names.append(unique);
        field.Name = unique;
        const QString declared = query.columnDeclaredType(c + first);
        if (!declared.isEmpty())
            ColumnType::parse(declared, field.DataType, field.Size);
        // True only while every column so far ended up with a type other than ftUnknown.
        declaredOnly = declaredOnly && field.DataType != TFieldType::ftUnknown;
        fields.append(field);
    }
    return declaredOnly;
}

// Runs the SELECT for the field types of columns that declare none, keeping its rows for the load that
// follows.
void TQuery::Impl::describeFromValues(TParams &params, TDataSource *source, const QString &who)
{
    StatementUse query(db->statement(selectSql));
    bindParameters(*query, params, source, who);
    const int first = live ? 1 : 0;
    const int columns = int(fields.size());
    std::vector<QVariantList> raw;
    QList<qint64> ids;
    while (query->step()) {
        QVariantList values;
        values.reserve(columns);
        for (int c = 0; c < columns; ++c)
            values.append(query->column(c + first, TFieldType::ftUnknown));
        raw.push_back(values);
        ids.append(live ? query->columnInt64(0) : nextId++);
    }
    for (int c = 0; c < columns; ++c) {
        TFieldDef &field = fields[c];
        // Only columns without a declared type are decided here.
        if (field.DataType != TFieldType::ftUnknown)
            continue;
        // The first non-null value decides the type: an integer gives ftInteger, a double ftFloat,
        // bytes ftBlob and any other value ftMemo. A column with no value at all stays ftString.
        field.DataType = TFieldType::ftString;
        for (const QVariantList &row : raw) {
            const QVariant &value = row[c];
            if (!value.isValid() || value.isNull())
                continue;
            if (value.typeId() == QMetaType::LongLong)
                field.DataType = TFieldType::ftInteger;
            else if (value.typeId() == QMetaType::Double)
                field.DataType = TFieldType::ftFloat;
            else if (value.typeId() == QMetaType::QByteArray)
                field.DataType = TFieldType::ftBlob;
            else
                field.DataType = TFieldType::ftMemo;
            break;
        }
    }
    // Re-read the kept values in the field's own stored form.
    for (int c = 0; c < columns; ++c) {
        // A detached field, used only to convert values into the form the chosen type stores.
        TField probe(nullptr, fields[c].Name, fields[c].DataType, 0, TFieldKind::fkData);
        for (QVariantList &row : raw) {
            QVariant &value = row[c];
            if (!value.isValid() || value.isNull())
                continue;
            try {
                value = probe.convertForStorage(value);
            } catch (const EDatabaseError &) {
                // A value that does not convert to the column's type becomes null rather than
                // failing the open.
                value = QVariant();
            }
        }
    }
    // The rows are kept for the LoadRecords that follows, so the statement does not run a second
    // time for this open.
    pendingRows.clear();
    for (size_t i = 0; i < raw.size(); ++i)
        pendingRows.appendValues(ids[qsizetype(i)], std::move(raw[i]));
    pendingValid = true;
}

// Runs the SELECT and packs its rows into the arena of the view being loaded.
void TQuery::Impl::readRows(
    TParams &params, TDataSource *source, const QString &who, RowArena &arena, ViewRows &rows)
{
    StatementUse query(db->statement(selectSql));
    bindParameters(*query, params, source, who);
    const int first = live ? 1 : 0;
    const int columns = int(fields.size());
    // The fields were described at open, but the statement runs now; if the column count has
    // changed since then, the packed rows would not fit the fields.
    if (query->columnCount() - first != columns)
        throw EDatabaseError(QStringLiteral("%1The columns of the statement changed; open it again")
                                 .arg(who.isEmpty() ? QString() : who + QLatin1String(": ")));
    while (query->step()) {
        const qint64 id = live ? query->columnInt64(0) : nextId++;
        qsizetype size = 0;
        // Packs the columns after the hidden rowid, if there is one, straight from the statement
        // into the view's arena.
        rows.appendPacked(id, PackedRow::pack(*query, first, columns, arena, size));
    }
}

// A request-live SELECT over one table gets the rowid as a hidden first column.
void TQuery::Impl::detectLive(bool requested)
{
    // The plain, read-only form is the default; each early return below keeps it.
    live = false;
    selectSql = translated.sql;
    if (!requested)
        return;
    const QString sql = translated.sql.trimmed();
    // A SELECT DISTINCT is not made live, because rows collapsed by DISTINCT do not map to one
    // rowid.
    static const QRegularExpression selectHead(
        QStringLiteral("^SELECT\\s+(?!DISTINCT\\b)"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch head = selectHead.match(sql);
    if (!head.hasMatch())
        return;
    QString table;
    QString schema;
    QStringList columns;
    {
        // Prepared only to ask SQLite where each result column comes from.
        StatementUse probe(db->statement(translated.sql));
        for (int c = 0; c < probe->columnCount(); ++c) {
            const char *origin = sqlite3_column_origin_name(probe->handle(), c);
            const char *tableName = sqlite3_column_table_name(probe->handle(), c);
            const char *schemaName = sqlite3_column_database_name(probe->handle(), c);
            // A column that is an expression or a constant has no origin, which leaves the whole
            // result read-only.
            if (!origin || !tableName || !schemaName)
                return;
            const QString t = QString::fromUtf8(tableName);
            const QString s = QString::fromUtf8(schemaName);
            // All columns must come from one table of one schema; table names compare without
            // case, schema names exactly.
            if ((!table.isEmpty() && (t.compare(table, Qt::CaseInsensitive) != 0 || s != schema)))
                return;
            table = t;
            schema = s;
            columns.append(SqlDialect::quoteIdentifier(QString::fromUtf8(origin)));
        }
    }
    if (table.isEmpty())
        return;
    // For example, "SELECT a, b FROM t WHERE x = 1" becomes "SELECT rowid AS \"$rowid\", a, b FROM
    // t WHERE x = 1"; the captured head covers "SELECT" and the blanks after it.
    const QString withRowid = QStringLiteral("SELECT rowid AS \"$rowid\", ") + sql.mid(head.capturedLength());
    try {
        // Only prepared, as a test: the text fails to prepare when rowid does not name one table.
        db->statement(withRowid);
    } catch (const EDatabaseError &) {
        return; // the rowid is not unambiguous: a join
    }
    live = true;
    selectSql = withRowid;
    liveTableBare = table;
    // A table in "main" is written unqualified; one in an attached file is written as
    // "alias"."table".
    liveTable = (schema == QLatin1String("main") ? QString() : SqlDialect::quoteIdentifier(schema) + u'.')
        + SqlDialect::quoteIdentifier(table);
    liveColumns = columns;
}

void TQuery::OpenWithRowsOf(TQuery &other)
{
    // Only parameter values are compared; the texts are already required to be the same.
    const auto paramValues = [](const TParams &params) {
        QVariantList values;
        for (int i = 0; i < params.Count(); ++i)
            values.append(params.Items(i).Value());
        return values;
    };
    // Only rows that are the statement's result: no edit pending, every row at hand, no value taken
    // from a master, no file attached under a name.
    const ViewRows &rows = other.viewRows();
    bool same = other.Active() && other.State() == TDataSetState::dsBrowse && &other != this
        && !DataSource() && !other.DataSource() && !Filtered() && !other.Filtered()
        && other.d->attachedAliases.isEmpty() && other.Database() == Database() && m_sql == other.m_sql
        && m_requestLive == other.m_requestLive
        && paramValues(m_params) == paramValues(other.m_params);
    // Each row must be held in memory as the result produced it, either packed or as values, so a
    // copy is the same as a fresh run.
    for (int i = 0; same && i < rows.size(); ++i)
        same = rows.inMemory(i) && !rows.missing(i) && (rows.packed(i) || rows.hasValues(i));
    if (same)
        d->rowsOf = &other;
    // The guard clears rowsOf even when Open throws, so later opens run the statement again.
    const auto done = qScopeGuard([this] { d->rowsOf = nullptr; });
    // Open runs in either case; when the check failed, rowsOf stays null and the statement runs as
    // usual.
    Open();
}

QList<TFieldDef> TQuery::OpenCursor()
{
    // Takes the other query's translation, fields, ids and live mapping instead of running
    // anything. Attached aliases are not copied, since the other query is required to have none.
    if (const TQuery *other = d->rowsOf) {
        const Impl &from = *other->d;
        d->db = from.db;
        d->translatedFor = from.translatedFor;
        d->translatedValid = from.translatedValid;
        d->translated = from.translated;
        d->fields = from.fields;
        // Copying nextId lets ids given later go on from where the other query's ids end.
        d->nextId = from.nextId;
        d->live = from.live;
        d->liveTable = from.liveTable;
        d->liveTableBare = from.liveTableBare;
        d->liveColumns = from.liveColumns;
        d->selectSql = from.selectSql;
        d->lastSourceValues = from.lastSourceValues;
        d->sourceValuesKnown = from.sourceValuesKnown;
        return d->fields;
    }
    TDatabase &db = connectedDatabase();
    d->db = &db;
    d->translation(m_sql, m_params);
    // A text that is empty or only blanks is rejected before anything is attached.
    if (d->translated.sql.trimmed().isEmpty())
        raiseError(QStringLiteral("No SQL statement available"));
    try {
        d->attachFiles();
        {
            // The statement is prepared first to reject one with no result columns before
            // attaching rowid or reading rows.
            StatementUse probe(db.statement(d->translated.sql));
            if (probe->columnCount() == 0)
                raiseError(QStringLiteral("The statement returns no rows; run it with ExecSQL"));
        }
        d->detectLive(m_requestLive);
        bool declaredOnly = false;
        {
            StatementUse query(db.statement(d->selectSql));
            declaredOnly = d->describe(*query);
        }
        // With every type declared the rows are read once, as the view loads.
        if (!declaredOnly)
            d->describeFromValues(m_params, DataSource(), displayName());
    } catch (...) {
        d->detachFiles();
        throw;
    }
    // Recorded only after a successful open, as the baseline for paramSourceChanged.
    d->lastSourceValues = d->sourceValues(m_params, DataSource());
    d->sourceValuesKnown = true;
    return d->fields;
}

void TQuery::CloseCursor()
{
    d->pendingRows.clear();
    d->pendingValid = false;
    d->live = false;
    // db is null when the query was never opened, and then there is nothing to detach.
    if (d->db)
        d->detachFiles();
}

void TQuery::LoadRecords(ViewRows &rows, bool)
{
    if (d->rowsOf) {
        const ViewRows &from = d->rowsOf->viewRows();
        const int columns = int(d->fields.size());
        RowArena &arena = loadingArena();
        // Packed rows are copied into this view's own arena, since the other view's arena holds
        // the originals; each row keeps its id.
        for (int i = 0; i < from.size(); ++i) {
            if (const char *packed = from.packed(i))
                rows.appendPacked(from.idAt(i), PackedRow::copy(packed, columns, arena));
            else
                rows.appendValues(from.idAt(i), from.values(i));
        }
        return;
    }
    // No rows are pending when every type was declared, or on a later reload; the statement then
    // runs now.
    if (!d->pendingValid) {
        d->readRows(m_params, DataSource(), displayName(), loadingArena(), rows);
        return;
    }
    // The swap hands the rows over without copying; clearing afterwards drops whatever the view
    // held before.
    rows.swap(d->pendingRows);
    d->pendingRows.clear();
    d->pendingValid = false;
}

bool TQuery::ReadRecord(qint64 id, QVariantList &values)
{
    if (!d->live)
        return TDBDataSet::ReadRecord(id, values);
    // The columns come from liveColumns, in field order, so column c of the row is field c. False
    // when the rowid no longer exists.
    StatementUse query(d->db->statement(QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?1")
                                            .arg(d->liveColumns.join(QLatin1String(", ")), d->liveTable)));
    query->bind(1, id);
    if (!query->step())
        return false;
    values.clear();
    for (int c = 0; c < d->fields.size(); ++c)
        values.append(query->column(c, d->fields[c].DataType));
    return true;
}

qint64 TQuery::WriteNewRecord(QVariantList &values)
{
    if (!d->live)
        return TDBDataSet::WriteNewRecord(values);
    QStringList placeholders;
    // Values bind to ?1 through ?n in the order of liveColumns, which is the field order.
    for (int c = 1; c <= values.size(); ++c)
        placeholders.append(QStringLiteral("?%1").arg(c));
    StatementUse insert(d->db->statement(
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(d->liveTable, d->liveColumns.join(QLatin1String(", ")), placeholders.join(u','))));
    insert->bindAll(values);
    stepWrite(*insert, [] { return QString(masterRecordMissing); });
    // Tells the database the table was written, so other data sets over it can see that their
    // views are out of date.
    d->db->noteTableChanged(d->liveTableBare);
    // The new rowid becomes the record's id, which matches the hidden rowid column of live rows.
    return sqlite3_last_insert_rowid(d->db->handle());
}

void TQuery::WriteChangedRecord(qint64 id, QVariantList &values, const QVariantList &oldValues)
{
    if (!d->live)
        return TDBDataSet::WriteChangedRecord(id, values, oldValues);
    QStringList assignments;
    QVariantList binds;
    // Only columns whose value differs from the old one are set. For example, with only column b
    // changed the text is "UPDATE t SET "b" = ?1 WHERE rowid = ?2".
    for (int c = 0; c < values.size(); ++c) {
        if (values[c] == oldValues.value(c))
            continue;
        binds.append(values[c]);
        assignments.append(QStringLiteral("%1 = ?%2").arg(d->liveColumns[c]).arg(binds.size()));
    }
    // With nothing changed, no statement runs and nothing is noted.
    if (assignments.isEmpty())
        return;
    binds.append(id);
    StatementUse update(d->db->statement(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?%3")
                                             .arg(d->liveTable, assignments.join(QLatin1String(", ")))
                                             .arg(binds.size())));
    update->bindAll(binds);
    stepWrite(*update, [] { return QString(masterRecordMissing); });
    // No changed row means the rowid no longer exists.
    if (update->changes() == 0)
        raiseError(QStringLiteral("Record/key deleted."));
    d->db->noteTableChanged(d->liveTableBare);
}

void TQuery::RemoveRecord(qint64 id)
{
    if (!d->live)
        return TDBDataSet::RemoveRecord(id);
    StatementUse remove(
        d->db->statement(QStringLiteral("DELETE FROM %1 WHERE rowid = ?1").arg(d->liveTable)));
    remove->bind(1, id);
    stepWrite(*remove, [] { return QString(masterHasDetailRecords); });
    d->db->noteTableChanged(d->liveTableBare);
}

void TQuery::ExecSQL()
{
    TDatabase &db = connectedDatabase();
    d->db = &db;
    d->translation(m_sql, m_params);
    if (d->translated.sql.trimmed().isEmpty())
        raiseError(QStringLiteral("No SQL statement available"));
    // Taken from the translated text; it chooses the error message, how RowsAffected is read and
    // which change the database notes.
    const QString keyword = firstKeyword(d->translated.sql);
    auto detach = qScopeGuard([this] {
        // While the query is open its cursor may still use attached files, so they stay; otherwise
        // they are detached on every way out, including a throw.
        if (!Active())
            d->detachFiles();
    });
    d->attachFiles();
    // A statement with parameters is kept prepared for its next run; a text with its values written in is
    // prepared each time, so one-off texts do not pile up in the database's cache.
    const bool keep = !d->translated.parameterNames.isEmpty() && d->translated.attachments.isEmpty();
    // A statement kept by the database cache is reused; a private one is dropped when this run
    // ends.
    StatementUse statement(keep ? db.statement(d->translated.sql)
                                : std::make_shared<SqliteStatement>(db.handle(), d->translated.sql));
    bindParameters(*statement, m_params, DataSource(), displayName());
    // Stepping past the end would run the statement again.
    bool row = stepWrite(*statement, [&] {
        return QString(keyword == QLatin1String("DELETE") ? masterHasDetailRecords : masterRecordMissing);
    });
    // A statement that yields rows is stepped through until step reports the end.
    while (row)
        row = statement->step();
    // A SELECT reports 0 rows affected.
    m_rowsAffected = keyword == QLatin1String("SELECT") ? 0 : statement->changes();
    // Statements that change the structure make the database note a schema change; every other
    // kind marks all tables as written.
    if (keyword == QLatin1String("CREATE") || keyword == QLatin1String("DROP")
        || keyword == QLatin1String("ALTER"))
        db.noteSchemaChanged();
    else
        db.noteAllTablesChanged();
}

void TQuery::paramSourceChanged()
{
    if (!Active())
        return;
    TDataSet *source = d->paramLink->DataSet();
    // While the source edits a search key, its fields hold key entries, not a record, so they are
    // ignored.
    if (source && source->State() == TDataSetState::dsSetKey)
        return;
    const QVariantList values = d->sourceValues(m_params, DataSource());
    // Reopens only when a value the parameters read from the source differs from the last open, or
    // when no baseline is known.
    if (d->sourceValuesKnown && values == d->lastSourceValues)
        return;
    DisableControls();
    // Controls see the close and the open as one change; the guard enables them again even if Open
    // throws.
    auto enable = qScopeGuard([this] { EnableControls(); });
    Close();
    Open();
}
