/*
 * Wraps a TDataSet for the script engine as a single child QObject that Of finds again. It
 * forwards cursor moves and edits through guarded, which turns a vanished data set or a thrown
 * std::exception into a script error and returns a default value. Fields come back as ScriptField
 * children cached by lowercased name, so lookups of one name in any case share an object.
 * FieldValue and SetFieldValue go through FieldByName, so an unknown name raises the same script
 * error there.
 */
#include "qordesk/core/script/ScriptDataSet.h"

#include "platform/db/TDataSet.h"
#include "qordesk/core/script/ScriptField.h"

#include <stdexcept>

ScriptDataSet::ScriptDataSet(TDataSet *dataSet)
    : QObject(dataSet)
    , m_dataSet(dataSet)
{
    setObjectName(QStringLiteral("scriptDataSet"));
}

ScriptDataSet *ScriptDataSet::Of(TDataSet *dataSet)
{
    if (!dataSet)
        return nullptr;
    // A child of the data set: the engine leaves a parented object alone, and it goes with the data set.
    if (auto *existing = dataSet->findChild<ScriptDataSet *>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new ScriptDataSet(dataSet);
}

template<typename Work> auto ScriptDataSet::guarded(Work work) -> decltype(work())
{
    using Result = decltype(work());
    // m_dataSet is a QPointer, so a destroyed data set shows here as null rather than as a
    // dangling pointer.
    if (!m_dataSet) {
        ThrowToScript(this, QStringLiteral("The data set is gone"));
        return Result();
    }
    try {
        return work();
    } catch (const std::exception &error) {
        ThrowToScript(this, QString::fromUtf8(error.what()));
    }
    // Reached only after a caught exception: the script error is pending, and the caller gets the
    // default value (false, nullptr).
    return Result();
}

bool ScriptDataSet::Eof() const
{
    // Without a data set the cursor reads as both at the end and at the start, so a script loop on
    // Eof stops at once.
    return !m_dataSet || m_dataSet->Eof();
}

bool ScriptDataSet::Bof() const
{
    return !m_dataSet || m_dataSet->Bof();
}

bool ScriptDataSet::Active() const
{
    return m_dataSet && m_dataSet->Active();
}

int ScriptDataSet::RecordCount() const
{
    return m_dataSet ? m_dataSet->RecordCount() : 0;
}

void ScriptDataSet::First()
{
    guarded([this] { m_dataSet->First(); });
}

void ScriptDataSet::Last()
{
    guarded([this] { m_dataSet->Last(); });
}

void ScriptDataSet::Next()
{
    guarded([this] { m_dataSet->Next(); });
}

void ScriptDataSet::Prior()
{
    guarded([this] { m_dataSet->Prior(); });
}

void ScriptDataSet::Edit()
{
    guarded([this] { m_dataSet->Edit(); });
}

void ScriptDataSet::Insert()
{
    guarded([this] { m_dataSet->Insert(); });
}

void ScriptDataSet::Append()
{
    guarded([this] { m_dataSet->Append(); });
}

void ScriptDataSet::Post()
{
    guarded([this] { m_dataSet->Post(); });
}

void ScriptDataSet::Cancel()
{
    guarded([this] { m_dataSet->Cancel(); });
}

void ScriptDataSet::Delete()
{
    guarded([this] { m_dataSet->Delete(); });
}

bool ScriptDataSet::Locate(const QString &fieldNames, const QVariant &values)
{
    return guarded([&] { return m_dataSet->Locate(fieldNames, values); });
}

QObject *ScriptDataSet::FieldByName(const QString &name)
{
    return guarded([&]() -> QObject * {
        if (!m_dataSet->FindField(name)) {
            ThrowToScript(this, QStringLiteral("Field '%1' not found").arg(name));
            return nullptr;
        }
        // Lowercased so "Name" and "NAME" share one cached ScriptField, which keeps the name as
        // first asked.
        const QString key = QStringLiteral("field:") + name.toLower();
        if (auto *existing = findChild<ScriptField *>(key, Qt::FindDirectChildrenOnly))
            return existing;
        // Parented to this wrapper, so it is freed with it and hence with the data set.
        auto *field = new ScriptField(m_dataSet, name, this);
        field->setObjectName(key);
        return field;
    });
}

QVariant ScriptDataSet::FieldValue(const QString &name)
{
    auto *field = qobject_cast<ScriptField *>(FieldByName(name));
    return field ? field->Value() : QVariant();
}

void ScriptDataSet::SetFieldValue(const QString &name, const QVariant &value)
{
    if (auto *field = qobject_cast<ScriptField *>(FieldByName(name)))
        field->SetValue(value);
}
