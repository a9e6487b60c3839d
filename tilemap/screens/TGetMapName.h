#pragma once

#include "tilemap/screens/TilemapScreensGlobal.h"

#include <QDialog>

class QLineEdit;

// Asks for the map's name; the field keeps the last name entered.
class TILEMAP_SCREENS_EXPORT TGetMapName : public QDialog
{
    Q_OBJECT

public:
    explicit TGetMapName(QWidget *parent = nullptr);

    QLineEdit *MapName;

protected:
    void showEvent(QShowEvent *event) override;
};
