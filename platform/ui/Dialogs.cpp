/*
 * Implements every dialog function on one path: each builds a DialogRequest and hands it to
 * showMessageBox or showInput, and both go through answerOrShow. answerOrShow asks
 * DialogHook::intercept first and runs the show callback only when the hook declines, so a hooked
 * request never builds a Qt window. Results from the hook or the window are folded into
 * DialogResult, with anything other than Ok, Yes or No becoming Cancel. The input functions give a
 * value only when the result is Ok.
 */
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>

#include <limits>

namespace {

// Notice, Message and any other kind fall to the default and get no icon.
QMessageBox::Icon iconFor(DialogKind kind)
{
    switch (kind) {
    case DialogKind::Warning:
        return QMessageBox::Warning;
    case DialogKind::Error:
        return QMessageBox::Critical;
    case DialogKind::Confirm:
        return QMessageBox::Question;
    case DialogKind::Information:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// Compares an exec() code with the underlying values of DialogResult; any code other than those of
// Ok, Yes and No gives Cancel.
DialogResult resultOfCode(int code)
{
    switch (code) {
    case int(DialogResult::Ok):
        return DialogResult::Ok;
    case int(DialogResult::Yes):
        return DialogResult::Yes;
    case int(DialogResult::No):
        return DialogResult::No;
    default:
        return DialogResult::Cancel;
    }
}

// Any other button, including NoButton when none was recorded, gives Cancel.
DialogResult resultOfButton(QMessageBox::StandardButton button)
{
    switch (button) {
    case QMessageBox::Ok:
        return DialogResult::Ok;
    case QMessageBox::Yes:
        return DialogResult::Yes;
    case QMessageBox::No:
        return DialogResult::No;
    default:
        return DialogResult::Cancel;
    }
}

// The hook's answer when one is active, else the window's. An answer without input keeps the preset.
DialogAnswer answerOrShow(const DialogRequest &request, const std::function<DialogAnswer()> &show)
{
    // show() is called only when the hook returns nothing.
    std::optional<DialogAnswer> hooked = DialogHook::intercept(request);
    DialogAnswer answer = hooked ? *hooked : show();
    // Message box answers carry no input, so they take the request's empty preset.
    if (!answer.input)
        answer.input = request.input;
    return answer;
}

} // namespace

void Dialogs::notice(const QString &text)
{
    // Captioned with the application's display name rather than a fixed word.
    showMessageBox(
        { DialogKind::Notice, QGuiApplication::applicationDisplayName(), text, {} }, DialogButtons::Ok);
}

void Dialogs::information(const QString &text)
{
    showMessageBox({ DialogKind::Information, QStringLiteral("Information"), text, {} }, DialogButtons::Ok);
}

void Dialogs::warning(const QString &text)
{
    showMessageBox({ DialogKind::Warning, QStringLiteral("Warning"), text, {} }, DialogButtons::Ok);
}

void Dialogs::error(const QString &text)
{
    showMessageBox({ DialogKind::Error, QStringLiteral("Error"), text, {} }, DialogButtons::Ok);
}

bool Dialogs::confirm(const QString &text)
{
    // No, Cancel and a closed box all give false.
    return showMessageBox({ DialogKind::Confirm, QStringLiteral("Confirm"), text, {} }, DialogButtons::YesNo)
        == DialogResult::Yes;
}

DialogResult Dialogs::message(const QString &text, const QString &caption, DialogButtons buttons)
{
    return showMessageBox({ DialogKind::Message, caption, text, {} }, buttons);
}

std::optional<QString> Dialogs::inputText(const QString &caption, const QString &prompt, const QString &value)
{
    const DialogAnswer answer = showInput({ DialogKind::InputText, caption, prompt, value }, false);
    // A hook answering Yes or No also gives no value here.
    if (answer.result != DialogResult::Ok)
        return std::nullopt;
    return answer.input.value_or(value);
}

std::optional<int> Dialogs::inputNumber(const QString &caption, const QString &prompt, int value)
{
    const QString preset = QString::number(value);
    const DialogAnswer answer = showInput({ DialogKind::InputNumber, caption, prompt, preset }, true);
    if (answer.result != DialogResult::Ok)
        return std::nullopt;
    bool ok = false;
    // A hook may answer any text: it is trimmed and parsed, so " 42 " gives 42, while "12a" gives
    // an empty result, as a cancel would.
    const int number = answer.input.value_or(preset).trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return number;
}

DialogAnswer Dialogs::runModal(
    QDialog &dialog, const DialogRequest &request, const std::function<QString()> &readInput)
{
    return answerOrShow(request, [&] {
        DialogAnswer answer;
        answer.result = resultOfCode(dialog.exec());
        // readInput runs after exec() returns, so it reads what the window held when it closed;
        // without it the answer keeps the request's preset.
        if (readInput)
            answer.input = readInput();
        return answer;
    });
}

DialogResult Dialogs::showMessageBox(const DialogRequest &request, DialogButtons buttons)
{
    return answerOrShow(request, [&] {
        // Built inside the callback, so a hooked request never constructs it.
        QMessageBox box(iconFor(request.kind), request.caption, request.text);
        switch (buttons) {
        case DialogButtons::Ok:
            box.setStandardButtons(QMessageBox::Ok);
            break;
        case DialogButtons::YesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box.setDefaultButton(QMessageBox::Yes);
            break;
        case DialogButtons::OkCancel:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            box.setDefaultButton(QMessageBox::Ok);
            break;
        }
        box.exec();
        // The clicked button, not exec()'s return code, decides the result.
        return DialogAnswer { resultOfButton(box.standardButton(box.clickedButton())), std::nullopt };
    }).result;
}

DialogAnswer Dialogs::showInput(const DialogRequest &request, bool number)
{
    return answerOrShow(request, [&] {
        QInputDialog dialog;
        dialog.setWindowTitle(request.caption);
        dialog.setLabelText(request.text);
        if (number) {
            dialog.setInputMode(QInputDialog::IntInput);
            // The full int range, so the dialog does not clamp a preset to a narrower range.
            dialog.setIntRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
            dialog.setIntValue(request.input.toInt());
        } else {
            dialog.setTextValue(request.input);
        }
        const DialogResult result = resultOfCode(dialog.exec());
        // The number comes back as text, like a text answer; inputNumber parses it again.
        return DialogAnswer { result, number ? QString::number(dialog.intValue()) : dialog.textValue() };
    });
}
