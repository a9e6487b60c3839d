#pragma once

#include "tilemap/TileMap.h"
#include "tilemap/TilemapGlobal.h"

#include <QList>
#include <QString>

// The map's descriptions as text: the exported listing and the lines of the printed pages.
class TILEMAP_EXPORT DescriptionListing
{
public:
    struct PrintLine
    {
        QString text;
        bool bold = false;

        bool operator==(const PrintLine &) const = default;
    };

    static const QString Rule; // fifty underscores

    // The export file's text, every line ended by CR LF. An item without a value is listed at "0 gp"; the
    // map itself is left as it is.
    static QString exportText(const TileMap &map);
    static QList<PrintLine> printLines(const TileMap &map);

    // Lines per printed page, and the page and line (from 0) each printed line lands on: printing starts on
    // line 3 of every page, and a line numbered above the page's count starts a new page.
    static int linesPerPage(int pageHeight, int lineHeight);
    struct Placement
    {
        int page = 0;
        int line = 0;
    };
    static QList<Placement> paginate(int lineCount, int linesPerPage);
};
