#include "qordesk/core/records/ItemVariables.h"

#include "platform/db/TDataSet.h"
#include "platform/db/TField.h"
#include "platform/db/TTable.h"
#include "qordesk/core/data/DbEnsureEditable.h"
#include "qordesk/core/data/TdbCreature.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/records/VariablesGrid.h"

#include <QRegularExpression>
#include <QScopedValueRollback>

ItemVariables *itemVariables = nullptr;
ItemVariables *raceVariables = nullptr;

namespace {

const QString scriptPrefix = QStringLiteral("V_");

bool databaseConnected()
{
    return dmDb && dmDb->db && dmDb->db->Connected();
}

} // namespace

ItemVariables::~ItemVariables()
{
    // The source gets its own handler back even after the database closed: ours would outlive us.
    if (m_grid)
        m_grid->SetOnVariableChanged({});
    if (m_dataSource)
        m_dataSource->SetOnUpdateData(m_savedHandler);
}

TDataSet *ItemVariables::DataSet() const
{
    return m_dataSource ? m_dataSource->DataSet() : nullptr;
}

void ItemVariables::SetDataSource(TDataSource *source)
{
    if (!databaseConnected())
        return;
    if (m_grid) {
        if (source)
            m_grid->SetOnVariableChanged([this] { GridCellChanged(); });
        else
            m_grid->SetOnVariableChanged({});
    }
    if (m_dataSource)
        m_dataSource->SetOnUpdateData(m_savedHandler);
    m_savedHandler = {};
    m_dataSource = source;
    if (source) {
        m_savedHandler = source->OnUpdateData();
        source->SetOnUpdateData([this](TDataSource *) { SourceUpdateData(); });
    }
    SetVarsField(DataSet());
}

void ItemVariables::SetVarsField(TDataSet *dataSet)
{
    m_varsDataSet = dataSet && dataSet->FindField(QStringLiteral("Vars")) ? dataSet : nullptr;
}

TField *ItemVariables::VarsField() const
{
    return m_varsDataSet ? m_varsDataSet->FindField(QStringLiteral("Vars")) : nullptr;
}

void ItemVariables::SetGrid(VariablesGrid *grid)
{
    if (m_grid && m_grid != grid)
        m_grid->SetOnVariableChanged({});
    m_grid = grid;
    if (m_grid && m_dataSource)
        m_grid->SetOnVariableChanged([this] { GridCellChanged(); });
}

TTable *ItemVariables::typeAttributes() const
{
    if (TypeAttributes)
        return TypeAttributes;
    return dbCreature ? dbCreature->tabTypeAttributes : nullptr;
}

void ItemVariables::Reload()
{
    LoadAttributes();
    LoadValues();
}

void ItemVariables::LoadAttributes()
{
    TDataSet *record = DataSet();
    if (!record || !m_grid) {
        if (m_grid)
            m_grid->SetVariableRows(0);
        return;
    }
    const TField *typeField = record->FindField(TypeField);
    const QString typeValue = typeField ? typeField->AsString() : TypeField;
    TTable *attributes = typeAttributes();
    if (typeValue == CurrentType || !attributes || !attributes->Active())
        return;
    CurrentType = typeValue;
    Variables.clear();
    m_grid->SetVariableRows(0);
    attributes->FindNearest({ Category, typeValue });
    while (!attributes->Eof() && attributes->FieldByName(QStringLiteral("Category"))->AsString() == Category
        && attributes->FieldByName(QStringLiteral("TypeAtt"))->AsString() == typeValue) {
        QString name = attributes->FieldByName(QStringLiteral("Attribute"))->AsString();
        // The shipped table names some attributes with their script prefix; both spellings are the same row.
        if (name.startsWith(scriptPrefix))
            name = name.mid(scriptPrefix.size());
        Variables.append(DbVar(true, name));
        attributes->Next();
    }
    fillGrid();
}

void ItemVariables::LoadValues()
{
    for (qsizetype i = Variables.size() - 1; i >= 0; --i) {
        if (Variables[i].Typed)
            Variables[i].Value.clear();
        else
            Variables.removeAt(i);
    }
    const TField *vars = VarsField();
    for (const QString &line : memoLines(vars ? vars->AsString() : QString())) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        const QString name = equals < 0 ? line : line.left(equals);
        const QString value = equals < 0 ? QString() : line.mid(equals + 1);
        if (!name.startsWith(scriptPrefix))
            continue;
        const QString shown = name.mid(scriptPrefix.size());
        auto found = std::find_if(
            Variables.begin(), Variables.end(), [&](const DbVar &each) { return each.Name == shown; });
        if (found != Variables.end())
            found->Value = value;
        else
            Variables.append(DbVar(false, shown, value));
    }
    fillGrid();
}

QStringList ItemVariables::memoLines(const QString &text)
{
    // Lines end at a line feed, a carriage return and line feed, or a carriage return alone.
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(lineEnd);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void ItemVariables::fillGrid()
{
    if (!m_grid)
        return;
    m_grid->SetVariableRows(int(Variables.size()));
    for (int row = 1; row <= Variables.size(); ++row) {
        m_grid->SetVariableCell(1, row, Variables[row - 1].Name);
        m_grid->SetVariableCell(2, row, Variables[row - 1].Value);
    }
}

QString ItemVariables::GridText(const QString &memo) const
{
    if (!m_grid)
        return memo;
    // What the grid shows now, by name, and whether that is an edit of the grid or the value loaded.
    struct Row
    {
        QString value;
        bool edited = false;
        bool typed = false;
        bool written = false;
    };
    QList<std::pair<QString, Row>> rows;
    for (int row = 1; row <= m_grid->VariableRows(); ++row) {
        const DbVar *loaded = row <= Variables.size() ? &Variables[row - 1] : nullptr;
        const QString name = m_grid->VariableCell(1, row);
        const QString value = m_grid->VariableCell(2, row);
        const bool sameRow = loaded && loaded->Name == name;
        rows.append({ name, Row { value, !sameRow || loaded->Value != value, sameRow && loaded->Typed } });
    }
    const auto rowNamed = [&rows](const QString &name) {
        return std::find_if(rows.begin(), rows.end(), [&](const auto &each) { return each.first == name; });
    };

    // The memo as it stands keeps its lines, a script variable edited in the grid taking the grid's value;
    // the other lines of the memo (notes, values typed into the memo itself) stay as they are.
    QString text;
    for (const QString &line : memoLines(memo)) {
        if (line.isEmpty())
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        const QString name = equals < 0 ? line : line.left(equals);
        const auto row = name.startsWith(scriptPrefix) ? rowNamed(name.mid(scriptPrefix.size())) : rows.end();
        if (row == rows.end()) {
            text += line + QStringLiteral("\r\n");
            continue;
        }
        row->second.written = true;
        text += row->second.edited ? name + QLatin1Char('=') + row->second.value : line;
        text += QStringLiteral("\r\n");
    }
    // The type's attributes are always written; a free variable the memo no longer holds only when the grid
    // gave it a value since.
    for (const auto &[name, row] : std::as_const(rows))
        if (!row.written && (row.typed || row.edited))
            text += scriptPrefix + name + QLatin1Char('=') + row.value + QStringLiteral("\r\n");
    return text;
}

void ItemVariables::Save()
{
    TField *vars = VarsField();
    if (!vars || !m_varsDataSet || !m_varsDataSet->Active() || m_varsDataSet->IsEmpty() || m_saving)
        return;
    const QScopedValueRollback saving(m_saving, true);
    DbEnsureEditable editable(m_varsDataSet);
    // A control showing the memo itself writes what was typed there first, so the grid goes on top of it.
    m_varsDataSet->UpdateRecord();
    if (!m_grid)
        return;
    vars->SetAsString(GridText(vars->AsString()));
    // The grid shows what the memo now holds, and the next save compares with that.
    LoadValues();
}

void ItemVariables::GridCellChanged()
{
    Modified = true;
    TDataSet *record = m_varsDataSet;
    TField *vars = VarsField();
    if (!record || !vars || record->State() == TDataSetState::dsEdit
        || record->State() == TDataSetState::dsInsert)
        return;
    record->Edit();
    // The record counts as changed, so posting it runs the save.
    vars->SetAsString(vars->AsString());
}

void ItemVariables::SourceUpdateData()
{
    // A save under way reads the record's controls first; its grid edits are still to be written.
    if (!m_saving) {
        if (Modified)
            Save();
        Modified = false;
    }
    if (m_savedHandler)
        m_savedHandler(m_dataSource);
}
