/*
 * Offers a picture file through the dialog hook or a file dialog, and remembers the folder of the
 * last picture accepted for the next call.
 */
#include "qordesk/shell/PictureOpenDialog.h"

#include "platform/sys/Dialogs.h"

#include <QFileDialog>
#include <QFileInfo>

QString PictureOpenDialog::Choose(QWidget *parent)
{
    // Shared by every caller for the whole run and changed only after an accepted choice.
    static QString folder;
    const QString caption = QStringLiteral("Select a Map File");
    const DialogRequest request { DialogKind::Window, caption, QString(), folder };
    const DialogAnswer answer = Dialogs::answerOrShow(request, [parent, &caption] {
        DialogAnswer shown;
        const QString file = QFileDialog::getOpenFileName(parent, caption, folder,
            QStringLiteral("Pictures (*.png *.bmp *.jpg *.jpeg *.gif);;All files (*)"));
        // A cancelled file dialog returns an empty name and leaves the answer not Ok.
        if (!file.isEmpty()) {
            shown.result = DialogResult::Ok;
            shown.input = file;
        }
        return shown;
    });
    // A hook answer of Ok that carries no file name counts as cancelled.
    if (answer.result != DialogResult::Ok || !answer.input || answer.input->isEmpty())
        return QString();
    folder = QFileInfo(*answer.input).absolutePath();
    return *answer.input;
}
