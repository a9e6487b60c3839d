/*
 * Builds a one-shot modal message window and routes it through the shared dialog functions. The
 * constructor creates all three buttons once. Prepare fills the text, shows either Yes and No or
 * Ok alone, shows or hides the input line, picks the focus and sizes the window. Run calls
 * Prepare, then hands the window to WidgetDialogs::runModal with a request and a reader for the
 * input line. ShowMessageForm and Confirm make a fresh window for each call, and
 * InstallQuestionWindow wraps the installed presenter so confirmation requests land on this window
 * while other requests go where they went before.
 */
#include "qordesk/shell/TformMessage.h"

#include "platform/sys/Dialogs.h"
#include "platform/ui/WidgetDialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Fixed heights in pixels: the input and button panels are pinned to the first two, and Prepare
// sizes the window from all four.
const int inputHeight = 60;
const int buttonsHeight = 50;
const int lineHeight = 11;
const int maxCountedLines = 12;

} // namespace

TformMessage::TformMessage(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("formMessage"));
    setWindowTitle(QStringLiteral("Message"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    resize(337, 196);

    panBack = new QWidget(this);
    panBack->setObjectName(QStringLiteral("panBack"));
    memo = new QPlainTextEdit(panBack);
    memo->setObjectName(QStringLiteral("memo"));
    memo->setReadOnly(true);
    // A scroll bar that is always there keeps the text's wrap width the same whether or not it
    // scrolls.
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *backLayout = new QVBoxLayout(panBack);
    backLayout->setContentsMargins(4, 4, 4, 4);
    backLayout->addWidget(memo);

    panInput = new QWidget(this);
    panInput->setObjectName(QStringLiteral("panInput"));
    panInput->setFixedHeight(inputHeight);
    labPrompt = new QLabel(panInput);
    labPrompt->setObjectName(QStringLiteral("labPrompt"));
    labPrompt->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edInput = new QLineEdit(panInput);
    edInput->setObjectName(QStringLiteral("edInput"));
    auto *inputLayout = new QHBoxLayout(panInput);
    inputLayout->addWidget(labPrompt);
    inputLayout->addWidget(edInput, 1);

    panButtons = new QWidget(this);
    panButtons->setObjectName(QStringLiteral("panButtons"));
    panButtons->setFixedHeight(buttonsHeight);
    auto *buttonLayout = new QHBoxLayout(panButtons);
    buttonLayout->addStretch();
    // Added in this order between two stretches, so the visible buttons sit centred; Prepare shows
    // either Yes and No or Ok alone, never all three.
    butYes = addButton(QStringLiteral("butYes"), QStringLiteral("&Yes"), DialogResult::Yes);
    butOk = addButton(QStringLiteral("butOk"), QStringLiteral("O&k"), DialogResult::Ok);
    butNo = addButton(QStringLiteral("butNo"), QStringLiteral("&No"), DialogResult::No);
    buttonLayout->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(panBack, 1);
    layout->addWidget(panInput);
    layout->addWidget(panButtons);
}

QPushButton *TformMessage::addButton(const QString &name, const QString &caption, DialogResult result)
{
    auto *button = new QPushButton(caption, panButtons);
    button->setObjectName(name);
    panButtons->layout()->addWidget(button);
    // Each button closes the dialog with its own DialogResult as the result code, so the caller
    // can tell them apart.
    connect(button, &QPushButton::clicked, this, [this, result] { done(int(result)); });
    return button;
}

void TformMessage::Prepare(
    const QString &text, int buttons, bool withInput, const QString &value, const QString &prompt)
{
    memo->setPlainText(text);
    panInput->setVisible(withInput);
    if (withInput) {
        labPrompt->setText(prompt);
        edInput->setText(value);
    }
    // Only the value YesNoButtons (4) gives Yes and No; 0, 1 or any other number gives Ok alone.
    const bool yesNo = buttons == YesNoButtons;
    butYes->setVisible(yesNo);
    butNo->setVisible(yesNo);
    butOk->setVisible(!yesNo);
    QPushButton *active = yesNo ? butYes : butOk;
    // Enter presses Yes or Ok; No is never the default.
    active->setDefault(true);
    // The window opens with the answer in hand: the input line, its text selected so typing replaces it,
    // or else the default button; never the read-only text above them.
    focusTarget = withInput ? static_cast<QWidget *>(edInput) : active;
    if (withInput)
        edInput->selectAll();
    focusTarget->setFocus();

    // Long texts scroll: the window grows with at most twelve lines.
    const int lines = qMin(memo->document()->blockCount(), maxCountedLines);
    // Example: a three-line text without input gives 50 + 3 × 11 + 50 = 133 pixels; a twenty-line
    // text counts as twelve lines, 50 + 132 + 50 = 232, and the input line adds 60, giving 292.
    int height = buttonsHeight + lines * lineHeight + buttonsHeight;
    if (withInput)
        height += inputHeight;
    // Only the height changes; on a fresh window the width stays at the constructor's 337.
    resize(width(), height);
}

void TformMessage::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // focusTarget is null until Prepare runs; after the base show handling the focus is set again,
    // so the input line or default button holds it once the window is on screen.
    if (focusTarget)
        focusTarget->setFocus();
}

DialogResult TformMessage::Run(
    const QString &text, int buttons, bool withInput, QString &value, const QString &prompt)
{
    Prepare(text, buttons, withInput, value, prompt);
    // Without the input line the request carries an empty input instead of value.
    const DialogRequest request { DialogKind::Message, windowTitle(), text, withInput ? value : QString() };
    const DialogAnswer answer = WidgetDialogs::runModal(*this, request, [this] { return edInput->text(); });
    // value changes only when the input line was shown and the answer carries input; otherwise the
    // caller's string is left as it was.
    if (withInput && answer.input)
        value = *answer.input;
    return answer.result;
}

DialogResult ShowMessageForm(
    const QString &text, int buttons, bool withInput, QString &value, const QString &prompt)
{
    TformMessage form;
    return form.Run(text, buttons, withInput, value, prompt);
}

bool Confirm(const QString &text)
{
    QString unused;
    // No and the close box (Cancel) both give false.
    return ShowMessageForm(text, TformMessage::YesNoButtons, false, unused) == DialogResult::Yes;
}

void InstallQuestionWindow()
{
    // setPresenter returns the presenter it replaces; the empty one set here lasts only until the
    // next call replaces it.
    const Dialogs::Presenter before = Dialogs::setPresenter({});
    Dialogs::setPresenter({ [before](const DialogRequest &request, DialogButtons buttons) {
                               // Confirm requests always show Yes and No here, whatever buttons
                               // the request asks for.
                               if (request.kind == DialogKind::Confirm) {
                                   QString unused;
                                   return ShowMessageForm(
                                       request.text, TformMessage::YesNoButtons, false, unused);
                               }
                               // Every other request goes to the earlier message box, or answers
                               // Cancel when there was none; the earlier input box is kept
                               // unchanged as the second member.
                               return before.messageBox ? before.messageBox(request, buttons)
                                                        : DialogResult::Cancel;
                           },
        before.inputBox });
}
