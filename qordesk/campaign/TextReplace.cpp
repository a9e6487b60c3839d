/*
 * Replaces literal substrings by copying the text between matches into a new string. ReplaceAll
 * chains these passes, so a later pattern also sees what an earlier replacement put in.
 */
#include "qordesk/campaign/TextReplace.h"

QString ReplaceIn(const QString &pattern, const QString &replacement, const QString &text)
{
    if (pattern.isEmpty())
        return text;
    QString result;
    result.reserve(text.size());
    qsizetype from = 0;
    for (qsizetype at = text.indexOf(pattern); at >= 0; at = text.indexOf(pattern, from)) {
        result += QStringView(text).mid(from, at - from);
        result += replacement;
        // The search resumes after the whole match, so matches never overlap: replacing "aa" with
        // "b" in "aaa" gives "ba".
        from = at + pattern.size();
    }
    result += QStringView(text).mid(from);
    return result;
}

QString ReplaceAll(const QStringList &patterns, const QStringList &replacements, const QString &text)
{
    if (patterns.size() != replacements.size())
        return text;
    QString result = text;
    for (qsizetype i = 0; i < patterns.size(); ++i)
        result = ReplaceIn(patterns.at(i), replacements.at(i), result);
    return result;
}
