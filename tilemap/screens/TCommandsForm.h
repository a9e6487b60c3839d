#pragma once

#include "tilemap/screens/TilemapScreensGlobal.h"

#include <QWidget>

class QPlainTextEdit;

// The editor's command list: what each mouse and key command does, beside its keys.
class TILEMAP_SCREENS_EXPORT TCommandsForm : public QWidget
{
    Q_OBJECT

public:
    explicit TCommandsForm(QWidget *parent = nullptr);

    static const QList<QPair<QString, QString>> &Rows();

    QPlainTextEdit *commandColumn;
    QPlainTextEdit *keyColumn;

    void Button1Click();
};
