#include "qordesk/core/records/DamageText.h"

#include "qordesk/core/records/SplitText.h"
#include "qordesk/core/script/LeadingInteger.h"

#include <QRegularExpression>

namespace {

const QString separator = QStringLiteral("@@");
constexpr int maxRows = 10000;

// The value of an item: the text after its first "=", none without one.
QString valueOf(const QString &item)
{
    const qsizetype at = item.indexOf(u'=');
    return at < 0 ? QString() : item.mid(at + 1);
}

// A value as the text carries it: an "@@" inside would start another item.
QString clean(const QString &value)
{
    QString text = value;
    return text.replace(separator, QStringLiteral("@"));
}

} // namespace

DamageText DamageText::Read(const QString &text)
{
    const QStringList items = SplitText(text, separator);
    DamageText damage;
    if (items.size() > 0)
        damage.creatureId = leadingInteger(valueOf(items.at(0)));
    if (items.size() > 1)
        damage.desc = valueOf(items.at(1));
    if (items.size() > 2)
        damage.enchantment = leadingInteger(valueOf(items.at(2)));
    if (items.size() > 3)
        damage.parts.resize(qBound(0, leadingInteger(valueOf(items.at(3))), maxRows));
    for (qsizetype i = 4; i < items.size(); ++i) {
        const QString &item = items.at(i);
        const qsizetype underscore = item.indexOf(u'_');
        const qsizetype equals = item.indexOf(u'=', underscore + 1);
        if (underscore < 0 || equals < 0)
            continue;
        const int row = leadingInteger(item.left(underscore));
        // A stray row number cannot make the grid grow without end.
        if (row < 0 || row >= maxRows)
            continue;
        const QString key = item.mid(underscore + 1, equals - underscore - 1);
        const QString value = item.mid(equals + 1);
        DamagePart part = row < damage.parts.size() ? damage.parts.at(row) : DamagePart();
        if (key == QLatin1String("numExpr"))
            part.numExpr = value;
        else if (key == QLatin1String("from"))
            part.from = value;
        else if (key == QLatin1String("type"))
            part.type = value;
        else if (key == QLatin1String("affects"))
            part.affects = value;
        else if (key == QLatin1String("numOrig"))
            part.numOrig = leadingInteger(value);
        else if (key == QLatin1String("num"))
            part.num = leadingInteger(value);
        else if (key == QLatin1String("notes"))
            part.notes = value;
        else
            continue;
        if (row >= damage.parts.size())
            damage.parts.resize(row + 1);
        damage.parts[row] = part;
    }
    return damage;
}

QString DamageText::Write(int creature) const
{
    QString text;
    const QString end = QStringLiteral("\r\n");
    text += QStringLiteral("@@creature=") + QString::number(creature) + end;
    text += QStringLiteral("@@desc=") + clean(desc) + end;
    text += QStringLiteral("@@enchantment=") + QString::number(enchantment) + end;
    text += QStringLiteral("@@count=") + QString::number(parts.size()) + end;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const DamagePart &part = parts.at(i);
        const QString row = separator + QString::number(i) + u'_';
        text += row + QStringLiteral("numExpr=") + clean(part.numExpr) + end;
        text += row + QStringLiteral("from=") + clean(part.from) + end;
        text += row + QStringLiteral("type=") + clean(part.type) + end;
        text += row + QStringLiteral("affects=") + clean(part.affects) + end;
        text += row + QStringLiteral("numOrig=") + QString::number(part.numOrig) + end;
        text += row + QStringLiteral("num=") + QString::number(part.num) + end;
        text += row + QStringLiteral("notes=") + clean(part.notes) + end;
    }
    return text;
}

bool DamageText::IsNumberOrDice(const QString &text)
{
    static const QRegularExpression form(QStringLiteral(
        R"(^\s*[+-]?\s*(\d*\s*d\s*\d+|\d+)(\s*[+-]\s*(\d*\s*d\s*\d+|\d+))*\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    return form.match(text).hasMatch();
}
