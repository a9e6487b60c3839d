/*
 * Keeps the single editor in a QPointer, which becomes null when the editor is deleted, so Show
 * then makes a fresh one. Turning delete-on-close off and hide-on-close on keeps the editor alive
 * across closes until CloseAtExit deletes it.
 */
#include "tilemap/screens/TileMapper.h"

#include "tilemap/screens/TForm1.h"
#include "tilemap/screens/TTilesetForm.h"

#include <QPointer>

namespace {

QPointer<TForm1> editor;

} // namespace

TForm1 *TileMapper::Show(const QString &startDir)
{
    if (!editor) {
        editor = new TForm1(startDir);
        // Closing only hides the editor, so its map and state survive until the program ends.
        editor->setAttribute(Qt::WA_DeleteOnClose, false);
        editor->setHideOnClose(true);
    }
    editor->show();
    editor->raise();
    editor->TilesetForm->show();
    return editor;
}

TForm1 *TileMapper::Form1()
{
    return editor;
}

bool TileMapper::CloseAtExit()
{
    if (!editor)
        return true;
    // A closed editor has had its question answered already; a cancelled one keeps the program running.
    if (!editor->isHidden() && !editor->FormCloseQuery())
        return false;
    editor->setHideOnClose(false);
    delete editor;
    return true;
}

bool TileMapper::SaveMapBitmap(const QString &path)
{
    // The file is written in BMP format whatever the path's extension is.
    return editor && editor->renderer.mapBitmap().save(path, "BMP");
}

QImage TileMapper::MapPicture()
{
    return editor ? editor->renderer.mapBitmap() : QImage();
}
