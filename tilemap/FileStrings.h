#pragma once

#include "tilemap/TilemapGlobal.h"

#include <QString>
#include <QStringList>

// Reads a text line by line, each line trimmed of blanks and control characters at both ends.
class TILEMAP_EXPORT FileStrings
{
public:
    // The text's lines; a line feed ends a line, a carriage return before it is dropped with the trimming.
    explicit FileStrings(const QString &text);

    QString NextLine();
    bool AtEnd() const { return position >= count; }
    int linesRead() const { return position; }

    // Blanks and control characters (everything up to the space) removed at both ends.
    static QString trim(const QString &line);

private:
    QStringList lines;
    int position = 0;
    int count = 0;
};
