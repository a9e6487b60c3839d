#pragma once

#include "tilemap/screens/TilemapScreensGlobal.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;

// What to print (the map picture, the descriptions) and the descriptions' font size. The export borrows
// the dialog with its own captions and a scale list, and gives it back as it was.
class TILEMAP_SCREENS_EXPORT TPrintConfig : public QDialog
{
    Q_OBJECT

public:
    explicit TPrintConfig(QWidget *parent = nullptr);

    void PrintTextClick();
    void relabelForExport();
    void restoreForPrint();

    QCheckBox *PrintImage;
    QCheckBox *PrintText;
    QLabel *Label1;
    QComboBox *FontSize;

private:
    // The title, with the dialog at least as wide as the title and the frame's buttons need.
    void setCaption(const QString &caption);

    bool exporting = false;
};
