/*
 * Walks the stored text one cut at a time, trimming each piece and keeping only non-empty ones as
 * lines. An empty delimiter gives the whole trimmed text as a single line.
 */
#include "qordesk/creatures/StringsManager.h"

QString StringsManager::Split(const QString &delimiter) const
{
    QString lines;
    QString rest = m_text;
    while (!rest.isEmpty()) {
        const qsizetype at = delimiter.isEmpty() ? -1 : rest.indexOf(delimiter);
        const QString piece = (at < 0 ? rest : rest.left(at)).trimmed();
        if (!piece.isEmpty())
            lines += piece + u'\n';
        if (at < 0)
            break;
        rest = rest.mid(at + delimiter.size(), 20000);
    }
    return lines;
}
