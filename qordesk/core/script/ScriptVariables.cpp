/*
 * Resolves identifiers the engines do not know. global and externString are held here, and V_
 * names are read and written through the rule scripts' getVar and testSetVar on the Creature
 * table. Other names are fields found through the search stack, read after g_getUserVariable is
 * asked when the hook flag allows. A name that none of these answers shows a variable-not-found
 * message.
 */
#include "qordesk/core/script/ScriptVariables.h"

#include "platform/db/TDataSet.h"
#include "platform/db/TField.h"
#include "platform/script/TScriptValues.h"
#include "qordesk/core/data/WriteRecord.h"
#include "qordesk/core/script/HostDialogs.h"
#include "qordesk/core/script/ScriptField.h"
#include "qordesk/core/script/ScriptFlags.h"
#include "qordesk/core/script/ScriptRunner.h"

namespace {

const QString globalName = QStringLiteral("global");
const QString externStringName = QStringLiteral("externString");
const QString creatureTable = QStringLiteral("Creature");
const QString userVariableFunction = QStringLiteral("g_getUserVariable");

// An answer that says nothing: undefined, null or an empty text.
bool IsEmptyAnswer(const QVariant &value)
{
    return !value.isValid() || TScriptValues::IsNull(value)
        || (value.typeId() == QMetaType::QString && value.toString().isEmpty());
}

QVariant FieldValue(const TField &field)
{
    switch (field.DataType()) {
    case TFieldType::ftString:
    case TFieldType::ftMemo:
    case TFieldType::ftFmtMemo:
        return field.AsString();
    default:
        return field.IsNull() ? TScriptValues::Null() : field.Value();
    }
}

} // namespace

ScriptVariables::ScriptVariables(ScriptRunner &runner)
    : m_runner(runner)
{
}

bool ScriptVariables::IsCreatureVariable(const QString &name)
{
    // For example V_Strength qualifies, while V_a.b and "V_a b" do not.
    return name.startsWith(QLatin1String("V_")) && !name.contains(u'.') && !name.contains(u' ');
}

void ScriptVariables::GetUserVarID(const QString &name, int &id) const
{
    // The id is set only for the program's names and is otherwise left as the caller gave it.
    if (name == globalName || name == externStringName || IsCreatureVariable(name)
        || m_searchStack.FindVarSearchField(name))
        id = UserVarId;
}

void ScriptVariables::GetUserVar(const QString &name, int id, QVariant &value)
{
    read(name, id, value, UserVariableHook);
}

void ScriptVariables::GetUserVarUnhooked(const QString &name, int id, QVariant &value)
{
    read(name, id, value, false);
}

void ScriptVariables::read(const QString &name, int id, QVariant &value, bool askHook)
{
    // The value is left untouched for an id GetUserVarID did not set.
    if (id != UserVarId)
        return;
    if (name == externStringName) {
        value = m_externString;
        return;
    }
    if (name == globalName) {
        value = m_scriptGlobal;
        return;
    }
    // Any name starting with V_ goes to getVar; an undefined or null answer reads as an empty
    // text.
    if (name.startsWith(QLatin1String("V_"))) {
        QVariant result;
        m_runner.CallScriptMethod(result, QStringLiteral("getVar"), { creatureTable, name });
        value = !result.isValid() || TScriptValues::IsNull(result) ? QVariant(QString()) : result;
        return;
    }
    if (askHook) {
        // Called with the name as its argument: no script text is built and compiled per read.
        QVariant answer;
        m_runner.CallScriptMethod(answer, userVariableFunction, { name });
        // An undefined, null or empty-text answer falls through to the record fields.
        if (!IsEmptyAnswer(answer)) {
            value = answer;
            return;
        }
    }
    // Text fields are read through AsString; other null fields become the script null.
    if (const TField *field = m_searchStack.FindVarSearchField(name))
        value = FieldValue(*field);
    else // a notice: nothing is decided by the answer, so no Yes and No are offered
        HostDialogs::Message(QStringLiteral("Script Alert - Variable not found:") + name);
}

void ScriptVariables::SetUserVar(const QString &name, int id, const QVariant &value)
{
    if (id != UserVarId)
        return;
    if (name == globalName) {
        m_scriptGlobal = value;
        return;
    }
    if (name.startsWith(QLatin1String("V_"))) {
        QVariant unused;
        m_runner.CallScriptMethod(unused, QStringLiteral("testSetVar"), { creatureTable, name, value });
        return;
    }
    // The field is written inside WriteRecord, with the script's value first passed through
    // ScriptField::ForField.
    if (TField *field = m_searchStack.FindVarSearchField(name))
        WriteRecord(*field->DataSet(), [&] { field->SetValue(ScriptField::ForField(*field, value)); });
    else
        HostDialogs::Message(QStringLiteral("Variable not found:") + name);
}
