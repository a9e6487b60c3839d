#pragma once

#include "qordesk/shell/ShellGlobal.h"

#include <QWidget>

class MemoryStatus;
class QCheckBox;
class QPlainTextEdit;
class QTabWidget;
class QTimer;
class QORtoolbar;

// The resource monitor: the machine's memory once a second, and a warning that pops
// the window up when memory runs low.
class QORDESK_SHELL_EXPORT TformResourceMon : public QWidget
{
    Q_OBJECT
public:
    explicit TformResourceMon(QWidget *parent = nullptr);
    ~TformResourceMon() override;

    // The run's monitor, made at start-up.
    static TformResourceMon *Instance();

    static QString SizeText(double bytes);
    // What the monitor shows for these figures: the info text and the warnings text.
    static std::pair<QString, QString> Texts(const MemoryStatus &status);

    void timerTimer();
    // The tick over given figures, so tests can drive it.
    void ShowFigures(const MemoryStatus &status);
    void Button1Click();
    void ToolButton25Click();

    QTabWidget *page = nullptr;
    QWidget *tabInfo = nullptr;
    QWidget *tabWarning = nullptr;
    QPlainTextEdit *memoMess = nullptr;
    QPlainTextEdit *memoWarn = nullptr;
    QORtoolbar *panel = nullptr;
    QCheckBox *chkWarn = nullptr;
    QTimer *timer = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QString m_lastWarnings;
};

extern QORDESK_SHELL_EXPORT TformResourceMon *formResourceMon;
