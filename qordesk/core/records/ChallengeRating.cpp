/*
 * Formats challenge ratings as fractions below 1 and as numbers rounded to two decimals otherwise.
 * It also parses whole numbers or fractions, each part up to six digits.
 */
#include "qordesk/core/records/ChallengeRating.h"

#include <QRegularExpression>

#include <cmath>

QString ChallengeRating::Text(double rating)
{
    if (!std::isfinite(rating) || rating <= 0 || rating >= 1)
        return QString::number(std::isfinite(rating) ? std::round(rating * 100) / 100 : rating, 'g', 15);
    // The denominator is the rounded reciprocal. For example, 0.333 gives 3.003 and so "1/3"; 0.4
    // gives 2.5, which lround rounds away from zero, so it also becomes "1/3".
    return QStringLiteral("1/%1").arg(std::lround(1 / rating));
}

QString ChallengeRating::Text(const QVariant &stored)
{
    bool number = false;
    const double rating = stored.toDouble(&number);
    return stored.isNull() || !number ? stored.toString() : Text(rating);
}

std::optional<double> ChallengeRating::Parse(const QString &text)
{
    static const QRegularExpression rating(QStringLiteral(R"(^(\d{1,6})(?:\s*/\s*(\d{1,6}))?$)"));
    const QRegularExpressionMatch match = rating.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    const double whole = match.captured(1).toDouble();
    if (match.captured(2).isEmpty())
        return whole;
    const double divisor = match.captured(2).toDouble();
    // A text such as "1/0" reads as no rating.
    if (divisor == 0)
        return std::nullopt;
    return whole / divisor;
}
