#include "qordesk/core/records/ItemVariables.h"

#include "platform/db/TDataSet.h"
#include "platform/db/TField.h"
#include "platform/db/TTable.h"
#include "qordesk/core/data/DbEnsureEditable.h"
#include "qordesk/core/data/TdbCreature.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/records/VariablesGrid.h"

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
    const QString text = vars ? vars->AsString() : QString();
    qsizetype start = 0;
    bool more = !text.isEmpty();
    while (more) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            end = text.size();
        QString line = text.mid(start, end - start);
        start = end + 1;
        more = start < text.size();
        // A carriage return that ends no line ends the memo after its line.
        const qsizetype stray = line.indexOf(QLatin1Char('\r'));
        if (stray >= 0) {
            if (stray != line.size() - 1 || end == text.size())
                more = false;
            line.truncate(stray);
        }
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

QString ItemVariables::GridText() const
{
    QString text;
    if (!m_grid)
        return text;
    for (int row = 1; row <= m_grid->VariableRows(); ++row)
        text += scriptPrefix + m_grid->VariableCell(1, row) + QLatin1Char('=') + m_grid->VariableCell(2, row)
            + QStringLiteral("\r\n");
    return text;
}

void ItemVariables::Save()
{
    TField *vars = VarsField();
    if (!vars || !m_varsDataSet || !m_varsDataSet->Active() || m_varsDataSet->IsEmpty())
        return;
    DbEnsureEditable editable(m_varsDataSet);
    if (m_grid)
        vars->SetAsString(GridText());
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
    if (Modified)
        Save();
    Modified = false;
    if (m_savedHandler)
        m_savedHandler(m_dataSource);
}
