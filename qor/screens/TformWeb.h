#pragma once

#include "qor/screens/QorScreensGlobal.h"

#include <QWidget>

class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class TformConfig;

// The web window: the game template a server loads when it goes on-line, and the last web request.
class QOR_SCREENS_EXPORT TformWeb : public QWidget
{
    Q_OBJECT

public:
    explicit TformWeb(TformConfig *configWindow);

    TformConfig *configWindow;
    QTabWidget *PageControl1;
    QPlainTextEdit *memo;
    QLineEdit *edWebReq;
    QPlainTextEdit *memoWebRequest;
};
