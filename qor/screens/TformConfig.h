#pragma once

#include "qor/screens/QorScreensGlobal.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QORnetwork;
class TformCommand;
class TformConnectDetails;
class TformMessages;
class TformPlayerList;
class TformWeb;

// "Veldrakon Network Configuration": the window of one network component. It holds the player name, the
// status line and the on-line button, and docks the component's other windows as pages. It shows what the
// engine reports and forwards the user's actions to it.
class QOR_SCREENS_EXPORT TformConfig : public QWidget
{
    Q_OBJECT

public:
    explicit TformConfig(QORnetwork *network, QWidget *parent = nullptr);
    ~TformConfig() override;

    QORnetwork *network() const { return m_network; }

    QLineEdit *edName;
    QLabel *labOnline;
    QPushButton *butOnLine;
    QTabWidget *page;
    QWidget *tabShow;
    QWidget *tabOptions;
    QPushButton *butPlayerList;
    QPushButton *butMessageWindow;
    QPushButton *butConnectDetails;
    QPushButton *butCommands;
    QCheckBox *chkOptCombinedWindows;
    QCheckBox *chkShowNewMessages;
    QPushButton *butTest;

    TformMessages *messagesWindow;
    TformPlayerList *playerListWindow;
    TformConnectDetails *connectDetailsWindow;
    TformCommand *commandWindow;
    TformWeb *webWindow;

    // The on-line toggle: going off-line asks first.
    void butOnLineClick();
    bool showsNewMessages() const;
    // Brings a docked window to the front and this window with it.
    void showDocked(QWidget *window);

private:
    void showStatus(const QString &statusLine, const QString &buttonCaption);
    void showFields();

    QORnetwork *m_network;
};
