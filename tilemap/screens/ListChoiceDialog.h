#pragma once

#include "tilemap/screens/TilemapScreensGlobal.h"

#include <QDialog>

class QListWidget;

// A list to choose one row from, with OK (only while a row is chosen) and Cancel; a double click on a row
// means OK. The tileset
// chooser and the location chooser are this dialog with their own caption and label.
class TILEMAP_SCREENS_EXPORT ListChoiceDialog : public QDialog
{
    Q_OBJECT

public:
    ListChoiceDialog(const QString &objectName, const QString &caption, const QString &label,
        const QString &listName, QWidget *parent = nullptr);

    void fill(const QStringList &rows);
    // The chosen row, or -1.
    int chosenRow() const;

    QListWidget *list;
};
