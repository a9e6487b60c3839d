/*
 * Exposes one named field of a TDataSet to scripts and looks the field up again on every access,
 * so a missing field or a destroyed data set becomes a script error rather than a crash. onField
 * runs each read or write, turns a missing field or a std::exception into an engine error and
 * returns the type's default. Text written to a field passes through ForField, which bounds its
 * length and cleans one-line text before the field sees it.
 */
#include "qordesk/core/script/ScriptField.h"

#include "platform/db/TDataSet.h"
#include "platform/db/TField.h"
#include "platform/sys/OneLineText.h"
#include "qordesk/core/services/ProgramFrame.h"

#include <QJSEngine>

#include <stdexcept>

void ThrowToScript(const QObject *object, const QString &message)
{
    // An object not owned by a QJSEngine has none, and the message is then dropped.
    if (QJSEngine *engine = qjsEngine(object))
        engine->throwError(message);
}

ScriptField::ScriptField(TDataSet *dataSet, const QString &fieldName, QObject *parent)
    : QObject(parent)
    , m_dataSet(dataSet)
    , m_fieldName(fieldName)
{
}

TField *ScriptField::Field() const
{
    // Fetched by name each time, so no TField pointer is kept between calls.
    return m_dataSet ? m_dataSet->FindField(m_fieldName) : nullptr;
}

template<typename Result, typename Work> Result ScriptField::onField(Work work) const
{
    TField *field = Field();
    if (!field) {
        ThrowToScript(this, QStringLiteral("Field '%1' not found").arg(m_fieldName));
        return Result();
    }
    try {
        if constexpr (std::is_void_v<Result>)
            work(*field);
        else
            return work(*field);
    } catch (const std::exception &error) {
        ThrowToScript(this, QString::fromUtf8(error.what()));
    }
    // Reached after a caught exception, or for a void result once the work is done.
    return Result();
}

QVariant ScriptField::Value() const
{
    return onField<QVariant>([](TField &field) { return field.Value(); });
}

namespace {

// What a rule script may write into a text field: the windows lay out all of it at once, in time that grows
// with the square of a line's length (a million characters without a break take minutes), and a player's
// command may leave such a text in the rules' data.
constexpr qsizetype oneLineBound = 1000;
constexpr qsizetype memoBound = 64 * 1024;

} // namespace

QVariant ScriptField::ForField(const TField &field, const QVariant &value)
{
    const TFieldType type = field.DataType();
    const bool oneLine = type == TFieldType::ftString;
    // Only strings bound for string and memo fields are touched; numbers and other field types
    // pass through unchanged.
    if ((!oneLine && type != TFieldType::ftMemo && type != TFieldType::ftFmtMemo)
        || value.typeId() != QMetaType::QString)
        return value;
    QString text = value.toString();
    // A one-line field of a set width keeps no more anyway.
    const qsizetype bound = oneLine ? (field.Size() > 0 ? field.Size() : oneLineBound) : memoBound;
    if (text.size() > bound) {
        // Only a cut beyond what the field itself would hold is logged; a sized one-line field is
        // trimmed quietly.
        if (!oneLine || field.Size() <= 0)
            ProgramFrame::Current().LogMessage(
                QStringLiteral("Script: the text written into field %1 was %2 characters long; only its first %3 "
                               "were kept")
                    .arg(field.FieldName())
                    .arg(text.size())
                    .arg(bound));
        // Stepping back one when the last kept unit is a high surrogate leaves no half of a
        // surrogate pair at the end.
        text.truncate(text.at(bound - 1).isHighSurrogate() ? bound - 1 : bound);
    }
    return oneLine ? QVariant(OneLineText::Cleaned(text)) : QVariant(text);
}

void ScriptField::SetValue(const QVariant &value)
{
    onField<void>([&](TField &field) { field.SetValue(ForField(field, value)); });
}

QString ScriptField::AsString() const
{
    return onField<QString>([](TField &field) { return field.AsString(); });
}

void ScriptField::SetAsString(const QString &text)
{
    // The text goes through the same bounds as SetValue.
    onField<void>([&](TField &field) { field.SetAsString(ForField(field, text).toString()); });
}

int ScriptField::AsInteger() const
{
    return onField<int>([](TField &field) { return field.AsInteger(); });
}

void ScriptField::SetAsInteger(int value)
{
    onField<void>([&](TField &field) { field.SetAsInteger(value); });
}

double ScriptField::AsFloat() const
{
    return onField<double>([](TField &field) { return field.AsFloat(); });
}

void ScriptField::SetAsFloat(double value)
{
    onField<void>([&](TField &field) { field.SetAsFloat(value); });
}

bool ScriptField::AsBoolean() const
{
    return onField<bool>([](TField &field) { return field.AsBoolean(); });
}

void ScriptField::SetAsBoolean(bool value)
{
    onField<void>([&](TField &field) { field.SetAsBoolean(value); });
}

bool ScriptField::IsNull() const
{
    return onField<bool>([](TField &field) { return field.IsNull(); });
}
