#pragma once

#include "qor/screens/QorScreensGlobal.h"

#include <QWidget>

class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class TformConfig;

// "Command": commands sent to the server, each in its own history row that receives its own answer.
class QOR_SCREENS_EXPORT TformCommand : public QWidget
{
    Q_OBJECT

public:
    explicit TformCommand(TformConfig *configWindow);

    TformConfig *configWindow;
    QPushButton *butSendCommand;
    QComboBox *cmbCommand;
    QRadioButton *radCmdAvail;
    QRadioButton *radCmdHistory;
    QTableWidget *grid;
    QPlainTextEdit *memoResult;
    QString lastResult;
    int lastId = -2;

    void butSendCmdClick();
    // Writes an answer into the row of the command it answers.
    void HandleCommandReturn(int ticket, const QString &result, int id);
    void gridRowChanged(int row);
};
