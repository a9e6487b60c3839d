#include "platform/ui/WidgetDialogs.h"

#include <QDialog>
#include <QInputDialog>
#include <QMessageBox>

#include <limits>

namespace {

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

DialogResult showMessageBox(const DialogRequest &request, DialogButtons buttons)
{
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
    return resultOfButton(box.standardButton(box.clickedButton()));
}

DialogAnswer showInput(const DialogRequest &request, bool number)
{
    QInputDialog dialog;
    dialog.setWindowTitle(request.caption);
    dialog.setLabelText(request.text);
    if (number) {
        dialog.setInputMode(QInputDialog::IntInput);
        dialog.setIntRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        dialog.setIntValue(request.input.toInt());
    } else {
        dialog.setTextValue(request.input);
    }
    const DialogResult result = resultOfCode(dialog.exec());
    return DialogAnswer { result, number ? QString::number(dialog.intValue()) : dialog.textValue() };
}

} // namespace

void WidgetDialogs::install()
{
    Dialogs::setPresenter({ showMessageBox, showInput });
}

DialogAnswer WidgetDialogs::runModal(
    QDialog &dialog, const DialogRequest &request, const std::function<QString()> &readInput)
{
    return Dialogs::answerOrShow(request, [&] {
        DialogAnswer answer;
        answer.result = resultOfCode(dialog.exec());
        if (readInput)
            answer.input = readInput();
        return answer;
    });
}
