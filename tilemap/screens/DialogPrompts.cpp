/*
 * Shows the editor's questions with real widgets. Yes/no questions go through the one shared
 * TYesNo dialog, and confirm and askToSave both reset its texts before each exec, so no question
 * keeps the wording of the previous one. File names come from QFileDialog, with filters converted
 * from the "Text|pattern" form by dialogFilter. Messages go through Dialogs::message. Printing
 * goes to the system's default printer when there is one; otherwise it goes to a PDF file named
 * through saveFileName.
 */
#include "tilemap/screens/DialogPrompts.h"

#include "platform/sys/Dialogs.h"
#include "tilemap/screens/TYesNo.h"

#include <QDir>
#include <QFileDialog>
#include <QPrinter>
#include <QPrinterInfo>

DialogPrompts::DialogPrompts(TYesNo &yesNoDialog, QWidget *parentWidget)
    : yesNo(yesNoDialog)
    , parent(parentWidget)
{
}

// Takes the parts in pairs of text and pattern, and ignores an odd part at the end, so an empty
// filter gives an empty string. Semicolons between patterns become spaces. The pattern is added in
// parentheses only when the text does not already contain it. For example,
// "Bitmaps|*.bmp;*.png|All Files|*.*" becomes "Bitmaps (*.bmp *.png);;All Files (*.*)".
QString DialogPrompts::dialogFilter(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString &text = parts[i];
        const QString pattern = QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '));
        entries << (text.contains(pattern) ? text : text + QStringLiteral(" (") + pattern + QLatin1Char(')'));
    }
    return entries.join(QStringLiteral(";;"));
}

bool DialogPrompts::confirm(const QString &message, const QString &yes, const QString &no)
{
    yesNo.setTexts(message, yes, no);
    return yesNo.exec() == QDialog::Accepted;
}

EditorPrompts::SaveAnswer DialogPrompts::askToSave(const QString &message, const QString &yes, const QString &no)
{
    yesNo.setTexts(message, yes, no);
    switch (yesNo.exec()) {
    case QDialog::Accepted:
        return SaveAnswer::Save;
    // Only the dialog's own no result discards; a rejection such as Escape or the close box falls
    // to the default branch and cancels.
    case TYesNo::NoChosen:
        return SaveAnswer::Discard;
    default:
        return SaveAnswer::Cancel;
    }
}

int DialogPrompts::exec(QDialog &dialog)
{
    return dialog.exec();
}

QString DialogPrompts::saveFileName(
    const QString &title, const QString &filter, const QString &suffix, const QString &dir, bool askOverwrite)
{
    QFileDialog dialog(parent, title, dir, dialogFilter(filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(suffix);
    // Without the dialog's own question, the caller must check for an existing file itself, as the
    // editor's export does.
    if (!askOverwrite)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // A dialog accepted with no file selected counts as cancelled and gives an empty name.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString DialogPrompts::openFileName(const QString &filter, const QString &dir)
{
    return QFileDialog::getOpenFileName(parent, QString(), dir, dialogFilter(filter));
}

void DialogPrompts::message(const QString &text)
{
    // Through the program's message service, so a message a test does not expect fails it instead of waiting.
    Dialogs::message(text, QStringLiteral("Tessellor"), DialogButtons::Ok);
}

bool DialogPrompts::preparePrinter(QPrinter &printer, const QString &dir)
{
    const QPrinterInfo current = QPrinterInfo::defaultPrinter();
    // A default printer is used at once with no question; only its absence leads to the PDF file
    // dialog.
    if (!current.isNull()) {
        printer.setPrinterName(current.printerName());
        return true;
    }
    // The suggested file is Tessellor.pdf in the given folder, and the dialog asks before an
    // existing file is overwritten.
    const QString path = saveFileName(QStringLiteral("Print to File"), QStringLiteral("PDF Files|*.pdf"),
        QStringLiteral("pdf"), QDir(dir).filePath(QStringLiteral("Tessellor.pdf")), true);
    if (path.isEmpty())
        return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    return true;
}
