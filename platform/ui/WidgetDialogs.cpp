/*
 * Provides the widget windows that Dialogs shows its requests in. install registers showMessageBox
 * and showInput as the presenter and installs the WindowKeeper. A message goes into a QMessageBox
 * with plain text. When the wrapped text would be taller than half the screen, a scrolling
 * read-only pane is used instead. Input uses QInputDialog in text or whole-number mode. Button
 * clicks and exec codes are mapped to a DialogResult, and anything unmatched becomes Cancel.
 * plainMessage and runModal hand Dialogs::answerOrShow the request together with a function that
 * shows the window.
 */
#include "platform/ui/WidgetDialogs.h"

#include "platform/ui/WindowKeeper.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QInputDialog>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace {

// The Message kind, and any other kind not listed, gets no icon.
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

// The exec code is compared with the DialogResult values; any other code becomes Cancel.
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

// NoButton, which the box reports when it closed without a button being clicked, falls to Cancel.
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

// Any other choice gives a single OK button.
QMessageBox::StandardButtons standardButtons(DialogButtons buttons)
{
    switch (buttons) {
    case DialogButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case DialogButtons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    default:
        return QMessageBox::Ok;
    }
}

// A text taller than about half the screen would push a message box's buttons off it.
bool tooTallForBox(const QString &text, const QWidget &box)
{
    // Only the width is fixed; the height of 1 << 20 leaves the wrap unbounded, so the result is
    // the full wrapped height. On a 1000-pixel area, text needing more than 500 pixels is too
    // tall.
    constexpr int boxTextWidth = 480;
    const QRect needed = box.fontMetrics().boundingRect(
        QRect(0, 0, boxTextWidth, 1 << 20), Qt::TextWordWrap | Qt::TextExpandTabs, text);
    return needed.height() > WindowKeeper::availableArea(box).height() / 2;
}

// The message in a scrolling pane above the buttons, sized to the screen.
DialogResult showLongMessage(const DialogRequest &request, DialogButtons buttons)
{
    QDialog dialog;
    dialog.setWindowTitle(request.caption);
    auto *layout = new QVBoxLayout(&dialog);
    auto *text = new QPlainTextEdit(&dialog);
    text->setObjectName(QStringLiteral("memoMessage"));
    text->setReadOnly(true);
    text->setPlainText(request.text);
    layout->addWidget(text);
    // The QMessageBox flags are passed through int into the QDialogButtonBox type, relying on the
    // two button enums sharing values.
    auto *row = new QDialogButtonBox(QDialogButtonBox::StandardButtons(int(standardButtons(buttons))), &dialog);
    layout->addWidget(row);
    // Closing by the title bar or Escape fires no click, so the result stays Cancel.
    DialogResult result = DialogResult::Cancel;
    QObject::connect(row, &QDialogButtonBox::clicked, &dialog, [&](QAbstractButton *button) {
        result = resultOfButton(QMessageBox::StandardButton(int(row->standardButton(button))));
        dialog.accept();
    });
    const QRect area = WindowKeeper::availableArea(dialog);
    // On a 1920 by 1080 area with a short caption, the dialog is min(1440, max(560, caption)) =
    // 560 wide and 720 high.
    dialog.resize(std::min(area.width() * 3 / 4, std::max(560, WindowKeeper::captionWidth(dialog))), area.height() * 2 / 3);
    dialog.exec();
    return result;
}

DialogResult showBox(const DialogRequest &request, DialogButtons buttons, Qt::TextFormat format)
{
    // The box is built without text so its font can measure the text first; a text that is too
    // tall abandons the box unshown.
    QMessageBox box(iconFor(request.kind), request.caption, QString(), standardButtons(buttons));
    if (tooTallForBox(request.text, box))
        return showLongMessage(request, buttons);
    box.setTextFormat(format);
    box.setText(request.text);
    // The box sizes itself by its text: a longer caption would be cut short by the window's frame.
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout()))
        grid->addItem(new QSpacerItem(WindowKeeper::captionWidth(box), 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
            grid->rowCount(), 0, 1, grid->columnCount());
    if (buttons == DialogButtons::YesNo)
        box.setDefaultButton(QMessageBox::Yes);
    else if (buttons == DialogButtons::OkCancel)
        box.setDefaultButton(QMessageBox::Ok);
    box.exec();
    // With no clicked button, standardButton gives NoButton, which maps to Cancel.
    return resultOfButton(box.standardButton(box.clickedButton()));
}

DialogResult showMessageBox(const DialogRequest &request, DialogButtons buttons)
{
    // Messages quote names from files, the network and the keyboard: they show as typed, never as markup.
    return showBox(request, buttons, Qt::PlainText);
}

DialogAnswer showInput(const DialogRequest &request, bool number)
{
    QInputDialog dialog;
    dialog.setWindowTitle(request.caption);
    dialog.setLabelText(request.text);
    if (number) {
        dialog.setInputMode(QInputDialog::IntInput);
        dialog.setIntRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        // A starting input that is not a number starts the field at 0.
        dialog.setIntValue(request.input.toInt());
    } else {
        dialog.setTextValue(request.input);
    }
    // The layout sets the least size; the caption asks for more width than the prompt may.
    const QSize hint = dialog.sizeHint();
    dialog.resize(std::max(hint.width(), WindowKeeper::captionWidth(dialog)), hint.height());
    const DialogResult result = resultOfCode(dialog.exec());
    // In number mode the answer is the value written as decimal text, so callers always read a
    // QString.
    return DialogAnswer { result, number ? QString::number(dialog.intValue()) : dialog.textValue() };
}

} // namespace

void WidgetDialogs::install()
{
    // The presenter gets the two functions in the order showMessageBox, then showInput.
    Dialogs::setPresenter({ showMessageBox, showInput });
    WindowKeeper::install();
}

void WidgetDialogs::plainMessage(const QString &caption, const QString &text)
{
    const DialogRequest request { DialogKind::Message, caption, text, {} };
    // The box has only an OK button and returns no input.
    Dialogs::answerOrShow(request, [&] { return DialogAnswer { showBox(request, DialogButtons::Ok, Qt::PlainText), {} }; });
}

DialogAnswer WidgetDialogs::runModal(
    QDialog &dialog, const DialogRequest &request, const std::function<QString()> &readInput)
{
    return Dialogs::answerOrShow(request, [&] {
        DialogAnswer answer;
        answer.result = resultOfCode(dialog.exec());
        // readInput runs after exec has returned, while the dialog still exists, so it can read
        // the dialog's widgets.
        if (readInput)
            answer.input = readInput();
        return answer;
    });
}
