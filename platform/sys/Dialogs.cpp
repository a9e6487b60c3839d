/*
 * Every public dialog function builds a DialogRequest and goes through answerOrShow. That function
 * takes the decision of DialogHook::intercept first and calls the presenter only when that
 * decision is empty. Without an installed presenter function, the request goes to noWindow, is
 * reported as a failure and is answered Cancel. Input answers always come back with input filled,
 * using the preset when nothing was given.
 */
#include "platform/sys/Dialogs.h"

#include <QGuiApplication>

#include <utility>

namespace {

Dialogs::Presenter &presenter()
{
    // Empty until setPresenter is called; each of its two functions is checked separately before
    // use.
    static Dialogs::Presenter installed;
    return installed;
}

// With no window to show it in, a request is a fault of the program, reported and declined.
DialogAnswer noWindow(const DialogRequest &request)
{
    DialogHook::reportFailure(
        QStringLiteral("No window can show this dialog: %1").arg(describeDialog(request)));
    return {};
}

} // namespace

Dialogs::Presenter Dialogs::setPresenter(Presenter presenter_)
{
    return std::exchange(presenter(), std::move(presenter_));
}

DialogAnswer Dialogs::answerOrShow(const DialogRequest &request, const std::function<DialogAnswer()> &show)
{
    std::optional<DialogAnswer> hooked = DialogHook::intercept(request);
    // A hooked answer never reaches show, so no window opens.
    DialogAnswer answer = hooked ? *hooked : show();
    if (!answer.input)
        answer.input = request.input;
    return answer;
}

void Dialogs::notice(const QString &text)
{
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
    // Only Yes counts, so a hook answering Ok or Cancel to a confirmation yields false.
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
    // Surrounding spaces are allowed, so " 42 " gives 42, but "4x" or an empty line gives no
    // number even when the box was closed with OK.
    const int number = answer.input.value_or(preset).trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return number;
}

DialogResult Dialogs::showMessageBox(const DialogRequest &request, DialogButtons buttons)
{
    return answerOrShow(request, [&] {
        if (!presenter().messageBox)
            return noWindow(request);
        // A message box carries no input; answerOrShow then fills in the request's preset, which
        // is empty for every message kind built here.
        return DialogAnswer { presenter().messageBox(request, buttons), std::nullopt };
    }).result;
}

DialogAnswer Dialogs::showInput(const DialogRequest &request, bool number)
{
    return answerOrShow(request, [&] {
        if (!presenter().inputBox)
            return noWindow(request);
        return presenter().inputBox(request, number);
    });
}
