#pragma once

#include "qordesk/shell/ShellGlobal.h"

#include "qordesk/shell/ScreenService.h"

#include <QDialog>

class QCloseEvent;
class QLabel;
class QMouseEvent;
class QPushButton;
class QTextEdit;
class QTimer;
class QWidget;

// The splash shown while the program starts, which becomes the agreement window on a first start and
// serves as the About box later. Its single tick initialises the main window; closing it after the
// agreement shows the main window, closing it without the agreement ends the program.
class QORDESK_SHELL_EXPORT TformSplash : public QDialog
{
    Q_OBJECT
public:
    // Shows the splash at once, unpacks a waiting "tables.zip" and starts the tick.
    explicit TformSplash(QWidget *parent = nullptr);
    ~TformSplash() override;

    // Loads the agreement text.
    void FormCreate();
    // The tick's preparation of the main window (the database, the data sets, the rule library), done
    // while the tick is awaited; the tick then finds it done. Nothing once the tick came.
    void PrepareDuringWait();
    // The one start-up tick.
    void timerTimer();
    void butAgreeClick();
    void butDisagreeClick();
    // The close handling: the window is freed; after the agreement the main window shows, without it
    // the program ends. The About box only goes away.
    void FormClose(ScreenService::CloseAction &action);
    // The About box: the agreement text with only the agree button, shown modally while the database
    // is open; otherwise just the window.
    void ShowAbout(bool timerEnabled);

    QLabel *img = nullptr;
    QLabel *panelBeta = nullptr;
    QWidget *Panel2 = nullptr;
    QLabel *labTitle = nullptr;
    QTextEdit *rich = nullptr;
    QPushButton *butAgree = nullptr;
    QPushButton *butDisagree = nullptr;
    QTimer *timer = nullptr;

signals:
    // Sent by the close handling, before the main window shows or the program ends.
    void splashClosed(bool agreed);

protected:
    void closeEvent(QCloseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void reject() override;

private:
    void buildWindow();
    void loadPicture();
    void unpackTables();
    void showAgreementPanel();
    void centre();
    // Ends a modal run, or closes the window with its close handling.
    void finish(int result);
    // The close handling, once whichever way the box ends.
    void runCloseHandling();

    void prepareProgram();

    bool agreed = false;
    bool programPrepared = false;
    bool runningModal = false;
    // The close handling runs once, however often the window is closed.
    bool closeHandled = false;
    // The About box shown without a database has no buttons: a click closes it.
    bool closeOnClick = false;
};

// The splash or About box being shown; none once it closed.
extern QORDESK_SHELL_EXPORT TformSplash *formSplash;
