#pragma once

#include "tilemap/screens/TilemapScreensGlobal.h"

#include <QDialog>

class QLabel;
class QPushButton;

// The editor's confirmation: a message with a yes (OK) and a no button, all three set by the caller
// before each use. The no button ends it with NoChosen; Escape and the close box with Rejected. Each time it
// shows, the yes button is the default and has the focus, whatever was pressed the time before.
class TILEMAP_SCREENS_EXPORT TYesNo : public QDialog
{
    Q_OBJECT

public:
    static constexpr int NoChosen = 2;

    explicit TYesNo(QWidget *parent = nullptr);

    void setTexts(const QString &message, const QString &yes, const QString &no);

    QLabel *Message;
    QPushButton *YesButton;
    QPushButton *NoButton;

protected:
    void showEvent(QShowEvent *event) override;
};
