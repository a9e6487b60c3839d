#pragma once

#include "qor/MessagePacket.h"
#include "qor/screens/QorScreensGlobal.h"

#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSplitter;
class QTableWidget;
class TformConfig;

// "Send Message": the chat between the game master and the players, with an expanded view of the
// selected message.
class QOR_SCREENS_EXPORT TformMessages : public QWidget
{
    Q_OBJECT

public:
    explicit TformMessages(TformConfig *configWindow);

    TformConfig *configWindow;
    QPushButton *butSend;
    QRadioButton *radMessDM;
    QRadioButton *radMessSelected;
    QRadioButton *radMessAll;
    QCheckBox *chkExpanded;
    QPlainTextEdit *memoMessage;
    QSplitter *spltMessage;
    QTableWidget *gridMessage;
    QWidget *panBottom;
    QLineEdit *edExpandType;
    QLineEdit *edExpandPlayer;
    QPlainTextEdit *memoExpanded;

    // What the chat keeps: the newest rows up to a count and a size, each shown message cut to a size.
    static constexpr int maxKeptRows = 500;
    static constexpr qsizetype maxKeptCharacters = 2 * 1024 * 1024;
    static constexpr qsizetype maxShownCharacters = 16 * 1024;

    void butSendClick();
    void SendChatMessage(const QString &recipient, const QString &text);
    void ShowChatMessage(const MessagePacket &packet);
    void gridMessageRowChanged(int row);
    void chkExpandedClick();

    qsizetype keptCharacters() const { return m_keptCharacters; }

private:
    void dropOldestRow();

    qsizetype m_keptCharacters = 0;
};
