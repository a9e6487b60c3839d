#pragma once

#include "tilemap/screens/TilemapScreensGlobal.h"

#include <QDialog>
#include <QUrl>

class QLabel;

// The editor's about box: its picture (the file "TESSELLOR.BMP" of the current folder when there is one),
// the version and the credits.
class TILEMAP_SCREENS_EXPORT TKvAbout : public QDialog
{
    Q_OBJECT

public:
    explicit TKvAbout(QWidget *parent = nullptr);

    // Loads the picture file; false (the drawn picture stays) when it is missing or unreadable.
    bool loadPicture(const QString &path);

    // The tool's page in the program folder's manual, which the link line opens in the web browser.
    static QUrl PageUrl();
    void Label4Click();

    QLabel *Image1;
    QLabel *Label4;
};
