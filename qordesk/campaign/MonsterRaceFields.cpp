/*
 * Turns the texts of a statistics block into a race record's fields. `write` hands each of five
 * texts to its own parser; each parser matches a regular expression and leaves the record
 * untouched when the text does not match. setField writes only fields the data set has, so a race
 * table lacking one is passed over without error. `derived` names the two block fields whose text
 * is not stored as it stands but goes through `write`.
 */
#include "qordesk/campaign/MonsterRaceFields.h"

#include "platform/db/TDataSet.h"
#include "platform/db/TField.h"

#include <QRegularExpression>

namespace {

void setField(TDataSet &race, const char *name, const QVariant &value)
{
    // FindField rather than FieldByName, so a field the table lacks is skipped.
    if (TField *field = race.FindField(QLatin1String(name)))
        field->SetValue(value);
}

bool takesHitDiceFromClasses(TDataSet &race)
{
    const TField *classes = race.FindField(QStringLiteral("HasClasses"));
    // A null HasClasses counts as false, so the racial dice are written.
    return classes && !classes->IsNull() && classes->AsBoolean();
}

void writeHitDice(TDataSet &race, const QString &text)
{
    // Only the leading dice are read: "4d8+11 (29 hp)" gives 4 and 8, the bonus and hit points
    // left off; each number has at most three digits.
    static const QRegularExpression dice(QStringLiteral("^\\s*(\\d{1,3})\\s*d\\s*(\\d{1,3})"));
    const QRegularExpressionMatch match = dice.match(text);
    // For a race that takes its dice from classes neither hd nor Level changes.
    if (!match.hasMatch() || takesHitDiceFromClasses(race))
        return;
    const int count = match.captured(1).toInt();
    // The dice are rewritten from their numbers, so "04d08" is stored as "4d8"; a count of 0
    // stores an empty hd and Level 0.
    setField(race, "hd", count > 0 ? QStringLiteral("%1d%2").arg(count).arg(match.captured(2).toInt()) : QString());
    setField(race, "Level", count);
}

void writeTypeLine(TDataSet &race, const QString &text)
{
    static const QRegularExpression typeLine(
        QStringLiteral("^\\s*(Fine|Diminutive|Tiny|Small|Medium|Large|Huge|Gargantuan|Colossal)(?:-size)?\\s+"
                       "([^()]+?)\\s*(?:\\(([^()]*)\\))?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = typeLine.match(text);
    // Size_base and TypeDef stay as they are in this case.
    if (!match.hasMatch()) {
        // Not a type line as blocks print it: kept as the race's type text.
        if (!text.trimmed().isEmpty())
            setField(race, "TypeRace", text.trimmed());
        return;
    }
    const QString size = match.captured(1).toLower();
    // "LARGE" is stored as "Large", since the size words match in any case.
    setField(race, "Size_base", size.left(1).toUpper() + size.mid(1));
    QString type = match.captured(2);
    // Each letter after a space is raised: "magical beast" gives "Magical Beast"; the other
    // letters keep their case.
    for (qsizetype at = 0; at < type.size(); ++at)
        if (at == 0 || type.at(at - 1) == u' ')
            type[at] = type.at(at).toUpper();
    setField(race, "TypeDef", type);
    // With no subtype in brackets TypeRace keeps its value.
    if (!match.captured(3).trimmed().isEmpty())
        setField(race, "TypeRace", match.captured(3).trimmed());
}

void writeNaturalArmour(TDataSet &race, const QString &text)
{
    static const QRegularExpression total(QStringLiteral("^\\s*\\d+"));
    // The text must begin with its total; then a missing "N natural" part sets ac_base to 0, and
    // "16 (+1 size, +5 natural)" gives 5.
    if (!total.match(text).hasMatch())
        return;
    static const QRegularExpression natural(
        QStringLiteral("([+-]?\\d+)\\s+natural"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = natural.match(text);
    setField(race, "ac_base", match.hasMatch() ? match.captured(1).toInt() : 0);
}

void writeSpeed(TDataSet &race, const QString &text)
{
    // Only the first speed is read: "30 ft., fly 60 ft." gives 30.
    static const QRegularExpression speed(QStringLiteral("^\\s*(\\d{1,4})\\s*ft"));
    const QRegularExpressionMatch match = speed.match(text);
    if (match.hasMatch())
        setField(race, "Speed_base", match.captured(1).toInt());
}

void writeChallengeRating(TDataSet &race, const QString &text)
{
    // The whole text must be a number or a fraction: "1/2" gives 0.5 in both CR and
    // ChallengeRating, and "1/0" is dropped by the divisor check.
    static const QRegularExpression rating(QStringLiteral("^\\s*(\\d{1,3})(?:\\s*/\\s*(\\d{1,3}))?\\s*$"));
    const QRegularExpressionMatch match = rating.match(text);
    if (!match.hasMatch())
        return;
    const double divisor = match.captured(2).isEmpty() ? 1 : match.captured(2).toDouble();
    if (divisor == 0)
        return;
    const double value = match.captured(1).toDouble() / divisor;
    setField(race, "CR", value);
    setField(race, "ChallengeRating", value);
}

} // namespace

bool MonsterRaceFields::derived(const QString &field)
{
    return field.compare(QLatin1String("HD"), Qt::CaseInsensitive) == 0
        || field.compare(QLatin1String("TypeRace"), Qt::CaseInsensitive) == 0;
}

void MonsterRaceFields::write(TDataSet &race, const QHash<QString, QString> &texts)
{
    // A text missing from `texts` is an empty string, which every parser passes over.
    writeHitDice(race, texts.value(QStringLiteral("HD")));
    writeTypeLine(race, texts.value(QStringLiteral("TypeRace")));
    writeNaturalArmour(race, texts.value(QStringLiteral("AC")));
    writeSpeed(race, texts.value(QStringLiteral("Speed")));
    writeChallengeRating(race, texts.value(QStringLiteral("ChallRating")));
}
