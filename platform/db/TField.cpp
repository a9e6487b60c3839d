/*
 * Converts values between what callers pass in and the stored form of one column, and reads and
 * writes that column through its TDataSet. A write goes through convertForStorage, or a typed
 * setter's shortcut, then assignStored, which hands the result to the data set's writeField. A
 * read starts from storedValue: while OnValidate runs it returns the pending value held in
 * m_validating, and otherwise it asks the data set's readField. The As... getters first try
 * packedCell for a raw row cell and fall back to the stored QVariant. Date and time kinds are kept
 * as a day count in a double and become a QDateTime only through DayCount.
 */
#include "platform/db/TField.h"

#include "platform/db/DayCount.h"
#include "platform/db/EDatabaseError.h"
#include "platform/db/SqliteStatement.h"
#include "platform/db/TDataSet.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace {

// Memo kinds count as text here and as blobs in isBlobType, so IsBlob is true for them while their
// values still convert as strings.
bool isTextType(TFieldType type)
{
    return type == TFieldType::ftString || type == TFieldType::ftMemo || type == TFieldType::ftFmtMemo;
}

bool isIntegerType(TFieldType type)
{
    return type == TFieldType::ftInteger || type == TFieldType::ftSmallint || type == TFieldType::ftWord
        || type == TFieldType::ftAutoInc;
}

// Stored as a double (see storedValue in SqliteStatement).
bool isRealType(TFieldType type)
{
    return type == TFieldType::ftFloat || type == TFieldType::ftCurrency || type == TFieldType::ftDate
        || type == TFieldType::ftTime || type == TFieldType::ftDateTime;
}

bool isDateType(TFieldType type)
{
    return type == TFieldType::ftDate || type == TFieldType::ftTime || type == TFieldType::ftDateTime;
}

bool isBlobType(TFieldType type)
{
    return type == TFieldType::ftBlob || type == TFieldType::ftGraphic || type == TFieldType::ftBytes
        || type == TFieldType::ftMemo || type == TFieldType::ftFmtMemo;
}

// An invalid QVariant and a valid but null one both count as null throughout this file.
bool isNullValue(const QVariant &value)
{
    return !value.isValid() || value.isNull();
}

// Accepts the listed words in any case after trimming; for anything else it returns false and
// leaves value untouched, so the caller can raise a conversion error.
bool parseBoolean(const QString &text, bool &value)
{
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("true") || t == QLatin1String("t") || t == QLatin1String("yes")
        || t == QLatin1String("y") || t == QLatin1String("1")) {
        value = true;
        return true;
    }
    if (t == QLatin1String("false") || t == QLatin1String("f") || t == QLatin1String("no")
        || t == QLatin1String("n") || t == QLatin1String("0")) {
        value = false;
        return true;
    }
    return false;
}

// Tries the C locale form first and then the current QLocale, so "1.5" is read in any locale and a
// comma-decimal locale also takes "1,5"; infinities and NaN are refused.
bool parseNumber(const QString &text, double &value)
{
    bool ok = false;
    value = text.trimmed().toDouble(&ok);
    if (!ok)
        value = QLocale().toDouble(text.trimmed(), &ok);
    return ok && std::isfinite(value);
}

// Tries the full date-time formats in order, then the time-only formats, which give a fraction of
// one day, and finally a plain number of days; "45000.5" matches no format and is read as 45000.5.
bool parseDateTime(const QString &text, double &days)
{
    const QString t = text.trimmed();
    static const char *formats[] = { "yyyy-MM-dd hh:mm:ss.zzz", "yyyy-MM-dd hh:mm:ss", "yyyy-MM-dd hh:mm",
        "yyyy-MM-ddThh:mm:ss", "yyyy-MM-dd", "M/d/yyyy h:mm:ss", "M/d/yyyy h:mm", "M/d/yyyy" };
    for (const char *format : formats) {
        const QDateTime dt = QDateTime::fromString(t, QString::fromLatin1(format));
        if (dt.isValid()) {
            days = DayCount::fromDateTime(dt);
            return true;
        }
    }
    for (const char *format : { "hh:mm:ss", "hh:mm", "h:mm:ss", "h:mm" }) {
        const QTime time = QTime::fromString(t, QString::fromLatin1(format));
        if (time.isValid()) {
            days = DayCount::fromTime(time);
            return true;
        }
    }
    return parseNumber(t, days);
}

// A date field shows only its date and a time field only its time; a date-time whose time of day
// is exactly midnight also drops the time part.
QString formatDays(double days, TFieldType type)
{
    const QDateTime dt = DayCount::toDateTime(days);
    if (type == TFieldType::ftDate)
        return dt.date().toString(QStringLiteral("yyyy-MM-dd"));
    if (type == TFieldType::ftTime)
        return dt.time().toString(QStringLiteral("hh:mm:ss"));
    if (dt.time().msecsSinceStartOfDay() == 0)
        return dt.date().toString(QStringLiteral("yyyy-MM-dd"));
    return dt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

} // namespace

TField::TField(TDataSet *dataSet, const QString &fieldName, TFieldType dataType, int size, TFieldKind kind)
    : m_dataSet(dataSet)
    , m_fieldName(fieldName)
    , m_dataType(dataType)
    , m_size(size)
    , m_kind(kind)
{
}

bool TField::IsBlob() const
{
    return isBlobType(m_dataType);
}

int TField::Index() const
{
    return m_index;
}

int TField::FieldNo() const
{
    // Only data fields have a column number, so a data field at index 0 gives 1, while lookup and
    // calculated fields give 0.
    return m_kind == TFieldKind::fkData ? m_index + 1 : 0;
}

void TField::SetVisible(bool visible)
{
    m_visible = visible;
    // The setting is stored first and deLayoutChange is sent afterwards, so whatever handles the
    // event sees the new value.
    m_dataSet->dataEvent(TDataEvent::deLayoutChange);
}

void TField::SetDisplayLabel(const QString &label)
{
    m_displayLabel = label;
    m_dataSet->dataEvent(TDataEvent::deLayoutChange);
}

int TField::DisplayWidth() const
{
    // An explicit width of 0 or more wins; otherwise a sized string uses the larger of its size
    // and its label length (size 30 with label "Name" gives 30), and every other field gets at
    // least 10.
    if (m_displayWidth >= 0)
        return m_displayWidth;
    if (m_dataType == TFieldType::ftString && m_size > 0)
        return qMax(m_size, int(DisplayLabel().size()));
    return qMax(10, int(DisplayLabel().size()));
}

void TField::SetDisplayWidth(int width)
{
    m_displayWidth = width;
    m_dataSet->dataEvent(TDataEvent::deLayoutChange);
}

QVariant TField::storedValue() const
{
    // While OnValidate runs, m_validating points at the value being assigned, so every read sees
    // the pending value instead of the record.
    if (m_validating)
        return *m_validating;
    return m_dataSet->readField(this);
}

inline bool TField::packedCell(StoredCell &cell) const
{
    // Reports no packed cell during validation, so the getters' fast path cannot bypass the
    // pending value.
    return !m_validating && m_dataSet->packedCell(m_index, cell);
}

QVariant TField::Value() const
{
    return presentStored(storedValue());
}

void TField::SetValue(const QVariant &value)
{
    // Conversion finishes before anything is written, so a value that raises leaves the record
    // unchanged.
    assignStored(convertForStorage(value));
}

void TField::assignStored(const QVariant &stored)
{
    m_dataSet->writeField(this, stored);
}

bool TField::IsNull() const
{
    return isNullValue(storedValue());
}

QVariant TField::OldValue() const
{
    return presentStored(m_dataSet->oldFieldValue(this));
}

bool TField::CanModify() const
{
    return !m_readOnly && m_kind != TFieldKind::fkLookup && m_dataSet->CanModify();
}

QVariant TField::presentStored(const QVariant &stored) const
{
    // Only a non-null date kind changes form, from the stored day count to a QDateTime; everything
    // else is returned as stored.
    if (isDateType(m_dataType) && !isNullValue(stored))
        return DayCount::toDateTime(stored.toDouble());
    return stored;
}

// Always throws; the wording depends on the field's kind, and any type that is not an integer,
// boolean or date kind, text included, is described as floating point.
void TField::raiseConversion(const QString &text) const
{
    QString kind;
    if (isIntegerType(m_dataType))
        kind = QStringLiteral("integer");
    else if (m_dataType == TFieldType::ftBoolean)
        kind = QStringLiteral("boolean");
    else if (isDateType(m_dataType))
        kind = QStringLiteral("date and time");
    else
        kind = QStringLiteral("floating point");
    throw EDatabaseError(
        QStringLiteral("'%1' is not a valid %2 value for field '%3'").arg(text, kind, m_fieldName));
}

QVariant TField::storedText(QString text) const
{
    // Only ftString truncates, so size 5 turns "abcdefg" into "abcde"; memo kinds keep their whole
    // text, and an empty result becomes null.
    if (m_dataType == TFieldType::ftString && m_size > 0 && text.size() > m_size)
        text.truncate(m_size);
    if (text.isEmpty())
        return QVariant();
    return text;
}

QVariant TField::storedInteger(qint64 number) const
{
    // The check runs on 64 bits so out-of-range input is caught before the narrowing to int; 40000
    // for an ftSmallint exceeds 32767 and throws, and -1 for an ftWord is below 0.
    qint64 low = std::numeric_limits<int>::min();
    qint64 high = std::numeric_limits<int>::max();
    if (m_dataType == TFieldType::ftSmallint) {
        low = -32768;
        high = 32767;
    } else if (m_dataType == TFieldType::ftWord) {
        low = 0;
        high = 65535;
    }
    if (number < low || number > high)
        throw EDatabaseError(
            QStringLiteral("%1 is not a valid value for field '%2'. The allowed range is %3 to %4")
                .arg(number)
                .arg(m_fieldName)
                .arg(low)
                .arg(high));
    return int(number);
}

QVariant TField::convertForStorage(const QVariant &value) const
{
    // Null input stays null for every field type, before any type is looked at.
    if (isNullValue(value))
        return QVariant();
    const int valueType = value.typeId();
    // QString, QByteArray and QChar inputs take the text-parsing paths in the branches below.
    const bool isText = valueType == QMetaType::QString || valueType == QMetaType::QByteArray
        || valueType == QMetaType::QChar;

    if (isTextType(m_dataType)) {
        QString text;
        // Uses the same formatting AsString uses for stored values: a QDateTime as date-time text,
        // a bool as True or False, and a double with 15 significant digits.
        if (valueType == QMetaType::QDateTime)
            text = formatDays(DayCount::fromDateTime(value.toDateTime()), TFieldType::ftDateTime);
        else if (valueType == QMetaType::Bool)
            text = value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        else if (valueType == QMetaType::Double)
            text = QString::number(value.toDouble(), 'g', 15);
        else
            text = value.toString();
        return storedText(std::move(text));
    }
    if (isIntegerType(m_dataType)) {
        qint64 number = 0;
        if (isText) {
            const QString text = value.toString().trimmed();
            // Blank text stores null instead of raising.
            if (text.isEmpty())
                return QVariant();
            bool ok = false;
            number = text.toLongLong(&ok);
            if (!ok)
                raiseConversion(value.toString());
        } else if (valueType == QMetaType::Int) {
            number = value.toInt(); // read as its own type: a conversion to another type is slow
        } else if (valueType == QMetaType::Double || valueType == QMetaType::Float) {
            const double d = value.toDouble();
            // The bound 9e18 stays below the qint64 maximum, so llround cannot overflow; halves
            // round away from zero (2.5 becomes 3, -2.5 becomes -3), and storedInteger then checks
            // the field's range.
            if (!std::isfinite(d) || std::fabs(d) > 9e18)
                raiseConversion(QString::number(d));
            number = std::llround(d);
        } else if (valueType == QMetaType::QDateTime) {
            // A QDateTime becomes its day count rounded to a whole number.
            number = std::llround(DayCount::fromDateTime(value.toDateTime()));
        } else {
            bool ok = false;
            number = value.toLongLong(&ok);
            if (!ok)
                raiseConversion(value.toString());
        }
        return storedInteger(number);
    }
    if (m_dataType == TFieldType::ftFloat || m_dataType == TFieldType::ftCurrency) {
        // Text goes through parseNumber, so a locale's decimal separator is accepted; a QDateTime
        // is stored as its day count.
        if (isText) {
            if (value.toString().trimmed().isEmpty())
                return QVariant();
            double d = 0;
            if (!parseNumber(value.toString(), d))
                raiseConversion(value.toString());
            return d;
        }
        if (valueType == QMetaType::QDateTime)
            return DayCount::fromDateTime(value.toDateTime());
        bool ok = false;
        const double d = value.toDouble(&ok);
        if (!ok)
            raiseConversion(value.toString());
        return d;
    }
    if (m_dataType == TFieldType::ftBoolean) {
        if (isText) {
            if (value.toString().trimmed().isEmpty())
                return QVariant();
            bool b = false;
            if (!parseBoolean(value.toString(), b))
                raiseConversion(value.toString());
            return b;
        }
        // A double is true when it is nonzero, so 0.5 gives true; other non-text types use
        // QVariant's own bool conversion.
        if (valueType == QMetaType::Double)
            return value.toDouble() != 0;
        return value.toBool();
    }
    if (isDateType(m_dataType)) {
        double days = 0;
        if (valueType == QMetaType::QDateTime) {
            days = DayCount::fromDateTime(value.toDateTime());
        } else if (valueType == QMetaType::QDate) {
            days = DayCount::fromDate(value.toDate());
        } else if (valueType == QMetaType::QTime) {
            days = DayCount::fromTime(value.toTime());
        } else if (isText) {
            if (value.toString().trimmed().isEmpty())
                return QVariant();
            if (!parseDateTime(value.toString(), days))
                raiseConversion(value.toString());
        } else {
            bool ok = false;
            days = value.toDouble(&ok);
            if (!ok)
                raiseConversion(value.toString());
        }
        // A date keeps whole days by dropping the fraction toward zero: 2.75 becomes 2 and -1.25
        // becomes -1.
        if (m_dataType == TFieldType::ftDate)
            days = days < 0 ? std::ceil(days) : std::floor(days);
        return days;
    }
    if (m_dataType == TFieldType::ftBlob || m_dataType == TFieldType::ftGraphic
        || m_dataType == TFieldType::ftBytes) {
        // Input that is not a QByteArray is stored as the UTF-8 bytes of its string form, and
        // empty bytes become null.
        QByteArray bytes
            = valueType == QMetaType::QByteArray ? value.toByteArray() : value.toString().toUtf8();
        if (bytes.isEmpty())
            return QVariant();
        return bytes;
    }
    // Types outside the branches above are stored unchanged.
    return value;
}

QString TField::AsString() const
{
    // The common cells of a scan are converted straight from the row; the rest as stored values.
    StoredCell cell;
    if (packedCell(cell)) {
        if (cell.storage == StoredCell::nullStorage)
            return QString();
        // A text cell with bytes is decoded straight from UTF-8; any other cell falls through to
        // the stored QVariant.
        if (isTextType(m_dataType) && cell.bytes)
            return QString::fromUtf8(cell.bytes, cell.length);
    }
    const QVariant stored = storedValue();
    if (isNullValue(stored))
        return QString();
    if (isDateType(m_dataType))
        return formatDays(stored.toDouble(), m_dataType);
    switch (stored.typeId()) {
    case QMetaType::Bool:
        return stored.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
        return QString::number(stored.toDouble(), 'g', 15);
    case QMetaType::QByteArray:
        return QString::fromUtf8(stored.toByteArray());
    default:
        return stored.toString();
    }
}

// The typed setters store a value of the field's own kind directly, as SetValue would.
void TField::SetAsString(const QString &text)
{
    // A text field skips convertForStorage and is only truncated; any other kind parses the text
    // through SetValue, which may raise.
    if (isTextType(m_dataType))
        assignStored(storedText(text));
    else
        SetValue(text);
}

int TField::AsInteger() const
{
    StoredCell cell;
    if (packedCell(cell)) {
        if (cell.storage == StoredCell::nullStorage)
            return 0;
        // An integer field's integer cell is returned directly, and a null cell reads as 0, the
        // same as a null stored value.
        if (isIntegerType(m_dataType) && cell.storage == StoredCell::integerStorage)
            return int(cell.integer);
    }
    const QVariant stored = storedValue();
    if (isNullValue(stored))
        return 0;
    switch (stored.typeId()) {
    case QMetaType::Double:
        // A stored double is rounded, so 2.5 reads as 3; stored text must parse as an int or the
        // call raises.
        return int(std::llround(stored.toDouble()));
    case QMetaType::QString: {
        bool ok = false;
        const int value = stored.toString().trimmed().toInt(&ok);
        if (!ok)
            raiseConversion(stored.toString());
        return value;
    }
    default:
        return stored.toInt();
    }
}

void TField::SetAsInteger(int value)
{
    // Integer kinds still get the range check, so 70000 on an ftSmallint raises.
    if (isIntegerType(m_dataType))
        assignStored(storedInteger(value));
    else
        SetValue(value);
}

double TField::AsFloat() const
{
    StoredCell cell;
    if (packedCell(cell)) {
        if (cell.storage == StoredCell::nullStorage)
            return 0.0;
        if (isRealType(m_dataType) && cell.storage == StoredCell::floatStorage)
            return cell.real;
        if (isRealType(m_dataType) && cell.storage == StoredCell::integerStorage)
            return double(cell.integer);
        // An integer kind's cell is narrowed to int first, so AsFloat agrees with AsInteger.
        if (isIntegerType(m_dataType) && cell.storage == StoredCell::integerStorage)
            return double(int(cell.integer));
    }
    const QVariant stored = storedValue();
    if (isNullValue(stored))
        return 0.0;
    // Stored text is parsed the same way as input text; other types use QVariant's double
    // conversion.
    if (stored.typeId() == QMetaType::QString) {
        double d = 0;
        if (!parseNumber(stored.toString(), d))
            raiseConversion(stored.toString());
        return d;
    }
    return stored.toDouble();
}

void TField::SetAsFloat(double value)
{
    // Float and currency store the double as it is; any other kind converts through SetValue, so a
    // date field takes the double as a day count.
    if (m_dataType == TFieldType::ftFloat || m_dataType == TFieldType::ftCurrency)
        assignStored(value);
    else
        SetValue(value);
}

bool TField::AsBoolean() const
{
    StoredCell cell;
    if (packedCell(cell)) {
        if (cell.storage == StoredCell::nullStorage)
            return false;
        // A boolean field's integer cell is true when it is nonzero.
        if (m_dataType == TFieldType::ftBoolean && cell.storage == StoredCell::integerStorage)
            return cell.integer != 0;
    }
    const QVariant stored = storedValue();
    if (isNullValue(stored))
        return false;
    if (stored.typeId() == QMetaType::QString) {
        bool b = false;
        if (!parseBoolean(stored.toString(), b))
            raiseConversion(stored.toString());
        return b;
    }
    if (stored.typeId() == QMetaType::Double)
        return stored.toDouble() != 0;
    return stored.toBool();
}

void TField::SetAsBoolean(bool value)
{
    if (m_dataType == TFieldType::ftBoolean)
        assignStored(value);
    else
        SetValue(value);
}

QDateTime TField::AsDateTime() const
{
    // There is no packed-cell shortcut here: the stored day count, or text parsed by
    // parseDateTime, is turned into a QDateTime.
    const QVariant stored = storedValue();
    if (isNullValue(stored))
        return QDateTime();
    if (stored.typeId() == QMetaType::QString) {
        double days = 0;
        if (!parseDateTime(stored.toString(), days))
            raiseConversion(stored.toString());
        return DayCount::toDateTime(days);
    }
    return DayCount::toDateTime(stored.toDouble());
}

void TField::SetAsDateTime(const QDateTime &value)
{
    // An invalid QDateTime clears the field instead of being converted.
    SetValue(value.isValid() ? QVariant(value) : QVariant());
}

QByteArray TField::AsBytes() const
{
    const QVariant stored = storedValue();
    // A byte array is returned as stored; anything else becomes the UTF-8 of AsString, so a null
    // field gives empty bytes.
    if (stored.typeId() == QMetaType::QByteArray)
        return stored.toByteArray();
    return AsString().toUtf8();
}

void TField::SetAsBytes(const QByteArray &value)
{
    SetValue(value);
}
