/*
 * A tool window that rolls dice texts such as 2d6+1d20-3. Spin boxes for the count of each die in
 * DiceHistory::Sides, plus a modifier, rebuild the text in edDice on each change. That rebuild is
 * skipped while m_settingCounts is set, as it is when the code resets the boxes itself. Roll
 * validates the text with DiceRoller, shows the sum in edResult and flashes it red. It also
 * records texts that DiceHistory remembers and refreshes the history buttons; QuickDie and
 * HistoryClick both feed their text back into Roll. Show keeps a single instance in the global
 * formDice, which is cleared when that window is destroyed.
 */
#include "qordesk/encounters/screens/TformDice.h"

#include "platform/sys/Dialogs.h"
#include "qordesk/core/services/DiceRoller.h"
#include "qorparts/QORtoolbar.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TformDice *formDice = nullptr;

namespace {

// Range and starting value are set before the constructor connects valueChanged, so starting
// values build no text.
QSpinBox *countEdit(QWidget *parent, const QString &name, int minimum, int maximum, int value)
{
    auto *edit = new QSpinBox(parent);
    edit->setObjectName(name);
    edit->setRange(minimum, maximum);
    edit->setValue(value);
    return edit;
}

} // namespace

TformDice::TformDice(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("formDice"));
    setWindowTitle(QStringLiteral("Dice Roller"));
    resize(420, 300);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    toolbar = new QORtoolbar(this);
    toolbar->setObjectName(QStringLiteral("toolbar"));
    QAction *close = toolbar->addAction(QStringLiteral("Close"));
    connect(close, &QAction::triggered, this, &QWidget::close);
    QAction *roll = toolbar->addAction(QStringLiteral("Roll"));
    roll->setToolTip(QStringLiteral("Roll the Dice"));
    connect(roll, &QAction::triggered, this, &TformDice::Roll);
    toolbar->addWidget(new QLabel(QStringLiteral(" Dice Roller "), toolbar));
    chkOnTop = new QCheckBox(QStringLiteral("Keep On Top"), toolbar);
    chkOnTop->setObjectName(QStringLiteral("chkOnTop"));
    // Starts from the toolbar's own on-top state; toggling it passes the new state back through
    // SetOnTop.
    chkOnTop->setChecked(toolbar->OnTop());
    toolbar->addWidget(chkOnTop);
    layout->addWidget(toolbar);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(8, 4, 8, 8);
    auto *form = new QGroupBox(QStringLiteral("Dice Form"), this);
    form->setObjectName(QStringLiteral("grpDiceForm"));
    auto *grid = new QGridLayout(form);
    const char *labels[] = { "D4 +", "D6 +", "D8 +", "D10", "D12 +", "D20 +", "D100" };
    // The dice fill rows of four, with edits on grid rows 0 and 2 and their captions on rows 1 and
    // 3. Index 5 (D20) sits at row 2, column 1, and index 6 (D100) at column 2, leaving column 3
    // for the modifier. labels[i] must follow the order of Sides.
    for (int i = 0; i < int(DiceHistory::Sides.size()); ++i) {
        const int sides = DiceHistory::Sides.at(i);
        QSpinBox *edit = countEdit(
            form, QStringLiteral("ed%1").arg(sides), 0, DiceRoller::maxDiceInGroup, sides == 20 ? 1 : 0);
        counts.append(edit);
        grid->addWidget(edit, (i / 4) * 2, i % 4);
        grid->addWidget(new QLabel(QLatin1String(labels[i]), form), (i / 4) * 2 + 1, i % 4);
    }
    edMod = countEdit(form, QStringLiteral("edMod"), -99999, 99999, 0);
    grid->addWidget(edMod, 2, 3);
    grid->addWidget(new QLabel(QStringLiteral("Mod"), form), 3, 3);
    body->addWidget(form);

    auto *line = new QHBoxLayout;
    edDice = new QLineEdit(QStringLiteral("1d20"), this);
    edDice->setObjectName(QStringLiteral("edDice"));
    line->addWidget(edDice, 2);
    butRoll = new QPushButton(QStringLiteral("Roll"), this);
    butRoll->setObjectName(QStringLiteral("butRoll"));
    butRoll->setToolTip(QStringLiteral("Roll the dice"));
    butRoll->setDefault(true);
    line->addWidget(butRoll);
    butClear = new QPushButton(QStringLiteral("Clear"), this);
    butClear->setObjectName(QStringLiteral("butClear"));
    butClear->setToolTip(QStringLiteral("Clear the current selection"));
    line->addWidget(butClear);
    line->addWidget(new QLabel(QStringLiteral("="), this));
    edResult = new QLineEdit(QStringLiteral("0"), this);
    edResult->setObjectName(QStringLiteral("edResult"));
    edResult->setReadOnly(true);
    edResult->setAlignment(Qt::AlignRight);
    QFont big = edResult->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 4);
    edResult->setFont(big);
    // Room for the widest sum a roll gives.
    edResult->setMinimumWidth(QFontMetrics(big).horizontalAdvance(QStringLiteral("-2147483648")) + 16);
    line->addWidget(edResult, 1);
    body->addLayout(line);

    tbQuick = new QToolBar(this);
    tbQuick->setObjectName(QStringLiteral("tbQuick"));
    for (const char *die : { "D20", "D4", "D6", "D8", "D10", "D12", "D100" }) {
        QAction *quick = tbQuick->addAction(QLatin1String(die));
        // The action's caption itself becomes the dice text that is rolled.
        connect(quick, &QAction::triggered, this, [this, quick] { QuickDie(quick->text()); });
    }
    body->addWidget(tbQuick);

    tbHist = new QWidget(this);
    tbHist->setObjectName(QStringLiteral("tbHist"));
    auto *history = new QGridLayout(tbHist);
    history->setContentsMargins(0, 0, 0, 0);
    history->setSpacing(2);
    // All DiceHistory::Size buttons are made up front and hidden; showHistory reveals as many as
    // there are remembered texts. With four columns, button index 6 goes to row 1, column 2.
    for (int i = 0; i < DiceHistory::Size; ++i) {
        auto *button = new QToolButton(tbHist);
        button->setObjectName(QStringLiteral("butHist%1").arg(i + 1));
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setVisible(false);
        historyButtons.append(button);
        connect(button, &QToolButton::clicked, this, [this, i] { HistoryClick(i); });
        history->addWidget(button, i / historyColumns, i % historyColumns);
    }
    body->addWidget(tbHist);
    body->addStretch();
    layout->addLayout(body, 1);

    m_flash = new QTimer(this);
    // A one-shot timer that ends the red flash: 100 ms after a roll, edResult gets the default
    // palette back. A roll during the flash restarts it.
    m_flash->setSingleShot(true);
    m_flash->setInterval(100);
    connect(m_flash, &QTimer::timeout, this, [this] { edResult->setPalette(QPalette()); });

    // Connected last, so the values set while building the window cause no rebuild of the text.
    for (QSpinBox *edit : std::as_const(counts))
        connect(edit, &QSpinBox::valueChanged, this, &TformDice::buildText);
    connect(edMod, &QSpinBox::valueChanged, this, &TformDice::buildText);
    connect(edDice, &QLineEdit::returnPressed, this, &TformDice::Roll);
    connect(butRoll, &QPushButton::clicked, this, &TformDice::Roll);
    connect(butClear, &QPushButton::clicked, this, &TformDice::butClearClick);
    connect(chkOnTop, &QCheckBox::toggled, this, [this](bool on) { toolbar->SetOnTop(on); });
}

TformDice *TformDice::Show()
{
    if (!formDice) {
        formDice = new TformDice;
        // Made without owner: it goes with the program.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, formDice, &QObject::deleteLater);
        // Clearing the global on destruction makes the next Show create a new window instead of
        // using a freed one.
        QObject::connect(formDice, &QObject::destroyed, [] { formDice = nullptr; });
    }
    formDice->show();
    formDice->raise();
    formDice->activateWindow();
    return formDice;
}

void TformDice::buildText()
{
    // Skipped while the code resets the boxes itself, so those changes do not overwrite the text
    // it is about to set.
    if (m_settingCounts)
        return;
    QList<int> values;
    for (const QSpinBox *edit : std::as_const(counts))
        values.append(edit->value());
    edDice->setText(DiceHistory::BuildText(values, edMod->value()));
}

void TformDice::Roll()
{
    const QString text = edDice->text().trimmed();
    // Two checks come before rolling: first a text that does not parse, then any problem
    // DiceRoller reports, shown with the text cut to 80 characters.
    if (DiceRoller::parse(text).isEmpty()) {
        Dialogs::warning(QStringLiteral("\"%1\" is not a dice text such as 2d6+1d20-3.").arg(text));
        return;
    }
    if (const QString problem = DiceRoller::problem(text); !problem.isEmpty()) {
        Dialogs::warning(QStringLiteral("\"%1\" is not rolled: %2.").arg(text.left(80), problem));
        return;
    }
    // Texts DiceHistory does not remember are rolled without adding a history button, yet the
    // result still flashes.
    edResult->setText(QString::number(RollDice(text, 0, -1)));
    if (DiceHistory::Remembers(text)) {
        m_history.Use(text);
        showHistory();
    }
    flashResult();
}

void TformDice::QuickDie(const QString &caption)
{
    // The modifier goes back to 0 without rebuilding the text from the counts: the quick die is rolled.
    m_settingCounts = true;
    edMod->setValue(0);
    m_settingCounts = false;
    edDice->setText(caption);
    Roll();
}

void TformDice::HistoryClick(int button)
{
    // Indices outside the button list are ignored.
    if (button < 0 || button >= historyButtons.size())
        return;
    // The button's text is lower-cased before it is rolled.
    edDice->setText(historyButtons.at(button)->text().toLower());
    Roll();
}

void TformDice::butClearClick()
{
    m_settingCounts = true;
    // The guard clears the flag on every way out, so zeroing all the boxes triggers no rebuild;
    // the text and result are then cleared directly.
    const auto release = qScopeGuard([this] { m_settingCounts = false; });
    for (QSpinBox *edit : std::as_const(counts))
        edit->setValue(0);
    edMod->setValue(0);
    edDice->clear();
    edResult->setText(QStringLiteral("0"));
}

void TformDice::showHistory()
{
    // The most recent roll stands at the front of the row.
    const QStringList texts = m_history.RecentFirst();
    for (int i = 0; i < historyButtons.size(); ++i) {
        // With three remembered texts, buttons 0 to 2 take them and the rest are hidden.
        const bool used = i < texts.size();
        if (used)
            historyButtons.at(i)->setText(texts.at(i));
        historyButtons.at(i)->setVisible(used);
    }
}

void TformDice::flashResult()
{
    QPalette red = edResult->palette();
    // Only the Base role turns red; the timer later restores the whole default palette.
    red.setColor(QPalette::Base, Qt::red);
    edResult->setPalette(red);
    m_flash->start();
}
