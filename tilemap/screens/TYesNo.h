#pragma once

#include "tilemap/screens/TilemapScreensGlobal.h"

#include <QDialog>

class QLabel;
class QPushButton;

// The editor's confirmation: a message with a yes (OK) and a no (Cancel) button, all three set by the
// caller before each use.
class TILEMAP_SCREENS_EXPORT TYesNo : public QDialog
{
    Q_OBJECT

public:
    explicit TYesNo(QWidget *parent = nullptr);

    void setTexts(const QString &message, const QString &yes, const QString &no);

    QLabel *Message;
    QPushButton *YesButton;
    QPushButton *NoButton;
};
