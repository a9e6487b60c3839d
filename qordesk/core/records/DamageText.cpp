/*
 * Converts damage between its "@@" text and a DamageText, and answers questions about roll texts.
 * Read splits the text into views, takes the first four items by position whatever their keys,
 * then maps each "<row>_<key>=" item to a DamagePart field through a member pointer, growing the
 * parts list as rows demand. Write emits the header items and then seven items per part, in order.
 */
#include "qordesk/core/records/DamageText.h"

#include "qordesk/core/records/SplitText.h"
#include "qordesk/core/script/LeadingInteger.h"

#include <QRegularExpression>

namespace {

const QString separator = QStringLiteral("@@");
// Caps both the declared count and any row index read, so a bad text cannot allocate an unbounded
// parts list.
constexpr int maxRows = 10000;

// The value of an item: the text after its first "=", none without one.
QStringView valueOf(QStringView item)
{
    const qsizetype at = item.indexOf(u'=');
    // Everything after the first "=", so "a=b=c" yields "b=c".
    return at < 0 ? QStringView() : item.sliced(at + 1);
}

// An item "@@<row><key>=<value>" on a line of its own (the row part empty for a header item). The value as
// the text carries it: an "@@" inside would start another item.
void appendItem(QString &text, QStringView row, QStringView key, QStringView value)
{
    text += separator;
    text += row;
    text += key;
    // A value "x@@y" is written as "x@y", so it reads back as one item.
    if (value.contains(separator))
        text += value.toString().replace(separator, QStringLiteral("@"));
    else
        text += value;
    text += u"\r\n";
}

} // namespace

DamageText DamageText::Read(const QString &text)
{
    // Items are read in place: a copy of each would cost more than the reading.
    const QList<QStringView> items = SplitTextViews(text, separator);
    DamageText damage;
    // Taken by position, not by key: whatever the first item is named, its value becomes the
    // creature id.
    if (items.size() > 0)
        damage.creatureId = leadingInteger(valueOf(items.at(0)));
    if (items.size() > 1)
        damage.desc = valueOf(items.at(1)).toString();
    if (items.size() > 2)
        damage.enchantment = leadingInteger(valueOf(items.at(2)));
    if (items.size() > 3)
        damage.parts.resize(qBound(0, leadingInteger(valueOf(items.at(3))), maxRows));
    for (qsizetype i = 4; i < items.size(); ++i) {
        const QStringView item = items.at(i);
        const qsizetype underscore = item.indexOf(u'_');
        // The "=" is searched only after the underscore, so "2_notes=a_b" splits into row "2", key
        // "notes" and value "a_b".
        const qsizetype equals = item.indexOf(u'=', underscore + 1);
        if (underscore < 0 || equals < 0)
            continue;
        // A row part without leading digits reads as 0, so its item lands in row 0.
        const int row = leadingInteger(item.first(underscore));
        // A stray row number cannot make the grid grow without end.
        if (row < 0 || row >= maxRows)
            continue;
        const QStringView key = item.sliced(underscore + 1, equals - underscore - 1);
        const QStringView value = item.sliced(equals + 1);
        // A known key sets exactly one of the two member pointers; an unknown key skips the item
        // before either is used.
        QString DamagePart::*textField = nullptr;
        int DamagePart::*numberField = nullptr;
        if (key == u"numExpr")
            textField = &DamagePart::numExpr;
        else if (key == u"from")
            textField = &DamagePart::from;
        else if (key == u"type")
            textField = &DamagePart::type;
        else if (key == u"affects")
            textField = &DamagePart::affects;
        else if (key == u"numOrig")
            numberField = &DamagePart::numOrig;
        else if (key == u"num")
            numberField = &DamagePart::num;
        else if (key == u"notes")
            textField = &DamagePart::notes;
        else
            continue;
        // A row past the count grows the list: "@@5_num=3" after a count of 2 yields six parts,
        // with rows 2 to 4 left at their defaults.
        if (row >= damage.parts.size())
            damage.parts.resize(row + 1);
        DamagePart &part = damage.parts[row];
        if (textField)
            part.*textField = value.toString();
        else
            part.*numberField = leadingInteger(value);
    }
    return damage;
}

QString DamageText::Write(int creature) const
{
    QString text;
    // About as long as the text of an ordinary part, so that it is not copied as it grows.
    text.reserve(80 + parts.size() * 120);
    appendItem(text, {}, u"creature=", QString::number(creature));
    appendItem(text, {}, u"desc=", desc);
    appendItem(text, {}, u"enchantment=", QString::number(enchantment));
    appendItem(text, {}, u"count=", QString::number(parts.size()));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const DamagePart &part = parts.at(i);
        // The keys below carry the underscore, giving items like "@@3_num=7".
        const QString row = QString::number(i);
        appendItem(text, row, u"_numExpr=", part.numExpr);
        appendItem(text, row, u"_from=", part.from);
        appendItem(text, row, u"_type=", part.type);
        appendItem(text, row, u"_affects=", part.affects);
        appendItem(text, row, u"_numOrig=", QString::number(part.numOrig));
        appendItem(text, row, u"_num=", QString::number(part.num));
        appendItem(text, row, u"_notes=", part.notes);
    }
    return text;
}

bool DamageText::IsNumberOrDice(const QString &text)
{
    // Accepts "2d6+3", "- d4" and "10"; rejects "2d", a bare "d" and empty text, since dice need a
    // size.
    static const QRegularExpression form(QStringLiteral(
        R"(^\s*[+-]?\s*(\d*\s*d\s*\d+|\d+)(\s*[+-]\s*(\d*\s*d\s*\d+|\d+))*\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    return form.match(text).hasMatch();
}

int DamageText::RolledPoints(const QString &text, int rolled)
{
    const QString trimmed = text.trimmed();
    // For "-1d4" a roll of 0 stays 0, for "1d4" it becomes 1, and for "5" the roll is returned
    // unchanged.
    if (trimmed.startsWith(u'-') || !trimmed.contains(u'd', Qt::CaseInsensitive))
        return rolled;
    return qMax(1, rolled);
}

int DamageText::CriticalMultiplier(const QString &notes)
{
    static const QRegularExpression critical(QStringLiteral(R"(\bcritical\s*[x\x{00d7}]\s*(\d+))"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = critical.match(notes);
    // Matches "critical x3" or "Critical × 3"; "critical x0" gives 1 and "critical x25" gives 10.
    return match.hasMatch() ? qBound(1, match.captured(1).toInt(), 10) : 1;
}
