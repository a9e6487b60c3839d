#pragma once

#include "qordesk/encounters/DiceHistory.h"
#include "qordesk/encounters/screens/EncountersScreensGlobal.h"

#include <QList>
#include <QWidget>

class QCheckBox;
class QLineEdit;
class QORtoolbar;
class QPushButton;
class QSpinBox;
class QTimer;
class QToolBar;
class QToolButton;

// "Dice Roller": a dice text built from counts of the common dice and a modifier, or typed, rolled with
// the program's dice; single dice at one click, and a row of the recent multi-dice rolls to roll again.
// One window for the run of the program: closing it only hides it, and its history stays.
class QORDESK_ENCOUNTERS_SCREENS_EXPORT TformDice : public QWidget
{
    Q_OBJECT
public:
    explicit TformDice(QWidget *parent = nullptr);

    // The one window, made on first use, shown and brought to the front.
    static TformDice *Show();

    // Rolls the dice text; a text that names no dice and no number is refused with a message.
    void Roll();
    // A quick die: its text with no modifier.
    void QuickDie(const QString &caption);
    // A history button: its text again.
    void HistoryClick(int button);
    void butClearClick();

    QORtoolbar *toolbar = nullptr;
    QCheckBox *chkOnTop = nullptr;
    QList<QSpinBox *> counts; // ed4, ed6, ed8, ed10, ed12, ed20, ed100
    QSpinBox *edMod = nullptr;
    QLineEdit *edDice = nullptr;
    QLineEdit *edResult = nullptr;
    QPushButton *butRoll = nullptr;
    QPushButton *butClear = nullptr;
    QToolBar *tbQuick = nullptr;
    // The recent rolls, in rows that wrap, so that every one of them is in reach at the window's size.
    QWidget *tbHist = nullptr;
    QList<QToolButton *> historyButtons;
    static constexpr int historyColumns = 4;

private:
    void buildText();
    void showHistory();
    void flashResult();

    DiceHistory m_history;
    QTimer *m_flash = nullptr;
    bool m_settingCounts = false;
};

extern QORDESK_ENCOUNTERS_SCREENS_EXPORT TformDice *formDice;
