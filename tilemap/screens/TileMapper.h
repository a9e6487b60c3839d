#pragma once

#include "tilemap/screens/TilemapScreensGlobal.h"

#include <QImage>
#include <QString>

class TForm1;

// The main program's hand-over with the tile-map editor: made on the first use, then only shown; closing
// it hides it while the program runs, and at the program's end it closes for good, asking to save.
class TILEMAP_SCREENS_EXPORT TileMapper
{
public:
    // Makes the editor with its windows on the first call (the tileset list in startDir), then shows the
    // editor and its palette.
    static TForm1 *Show(const QString &startDir);
    // The editor, or none before the first Show.
    static TForm1 *Form1();
    // Saves the editor's map picture as a bitmap file for the maps window; false without an editor or when
    // the file cannot be written.
    static bool SaveMapBitmap(const QString &path);
    // The editor's map picture, handed over in memory; a null picture without an editor.
    static QImage MapPicture();
    // At the program's end: asks the editor's save question (not again when the editor was closed with it
    // answered) and ends the editor; false, with the editor kept, when the question was cancelled.
    static bool CloseAtExit();
};
