/*
 * Collects a new tileset: a name and up to five layer image files, each with a Browse button. Any
 * change to a file field, typed or browsed, runs FileNameTextChange. That method resolves the name
 * against StartDir, reads the image, asks whether to keep one that is not a full sheet in size,
 * and shows it scaled in the preview. After the dialog is accepted, the caller reads NameText and
 * layerFiles and then calls clearFields so the next use starts blank.
 */
#include "tilemap/screens/TAddTilesetForm.h"

#include "tilemap/TileSheets.h"
#include "tilemap/screens/EditorPrompts.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TAddTilesetForm::TAddTilesetForm(EditorPrompts &editorPrompts, const QString &startDir, QWidget *parent)
    : QDialog(parent)
    , prompts(editorPrompts)
    , StartDir(startDir)
{
    setObjectName(QStringLiteral("AddTilesetForm"));
    setWindowTitle(QStringLiteral("Add Tileset..."));
    NameText = new QLineEdit(this);
    NameText->setObjectName(QStringLiteral("NameText"));
    auto *fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("Tileset name:"), this), 0, 0);
    fields->addWidget(NameText, 0, 1, 1, 2);
    fields->addWidget(new QLabel(QStringLiteral("Leave unused layers Blank"), this), 1, 1, 1, 2);
    // Row 0 is the base layer and rows 1 to 4 are numbered layers. The fields are named
    // FileName0Text to FileName4Text, but the buttons are named Button1 to Button5, one higher
    // than their layer.
    for (int layer = 0; layer < 5; ++layer) {
        const QString caption
            = layer == 0 ? QStringLiteral("Base Layer:") : QStringLiteral("Layer %1:").arg(layer);
        FileNameText[layer] = new QLineEdit(this);
        FileNameText[layer]->setObjectName(QStringLiteral("FileName%1Text").arg(layer));
        auto *browse = new QPushButton(QStringLiteral("Browse"), this);
        browse->setObjectName(QStringLiteral("Button%1").arg(layer + 1));
        // Each lambda captures its own layer index, so one pair of handlers serves all five rows.
        connect(browse, &QPushButton::clicked, this, [this, layer] { Button1Click(layer); });
        connect(
            FileNameText[layer], &QLineEdit::textChanged, this, [this, layer] { FileNameTextChange(layer); });
        fields->addWidget(new QLabel(caption, this), layer + 2, 0);
        fields->addWidget(FileNameText[layer], layer + 2, 1);
        fields->addWidget(browse, layer + 2, 2);
    }
    status = new QLabel(this);
    status->setObjectName(QStringLiteral("status"));
    PreviewBox = new QLabel(this);
    PreviewBox->setObjectName(QStringLiteral("PreviewBox"));
    PreviewBox->setFixedSize(401, 401);
    PreviewBox->setStyleSheet(QStringLiteral("background: black;"));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *left = new QVBoxLayout;
    left->addLayout(fields);
    left->addWidget(status);
    left->addStretch();
    left->addWidget(buttons);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addWidget(PreviewBox);
}

void TAddTilesetForm::Button1Click(int layer)
{
    // A cancelled file dialog gives an empty path and leaves the field as it was. A chosen path
    // set into the field fires textChanged, so browsing previews the image at once.
    const QString path
        = prompts.openFileName(QStringLiteral("Bitmaps|*.bmp;*.BMP;*.png|All Files|*.*"), StartDir);
    if (!path.isEmpty())
        FileNameText[layer]->setText(path);
}

void TAddTilesetForm::FileNameTextChange(int layer)
{
    const QString text = FileNameText[layer]->text();
    // The status is cleared on every change, so an old error never stays beside a field that has
    // changed since.
    status->clear();
    // An empty field is an unused layer; the preview keeps whatever it showed last.
    if (text.isEmpty())
        return;
    // A relative name is taken from StartDir: typing "stone.bmp" looks for StartDir/stone.bmp.
    const QString path = QFileInfo(text).isAbsolute() ? text : QDir(StartDir).filePath(text);
    if (!QFileInfo(path).isFile()) {
        // Told beside the fields: a name being typed is not yet a file.
        status->setText(QStringLiteral("No such file"));
        return;
    }
    QImageReader reader(path);
    preview = reader.read();
    if (preview.isNull()) {
        status->setText(QStringLiteral("Cannot read \"%1\": %2").arg(path, reader.errorString()));
        return;
    }
    // An image that is not SheetSize square needs the user's yes. On no, the field is cleared, and
    // that clearing runs this method again with empty text, which returns at once.
    if (preview.size() != QSize(TileSheets::SheetSize, TileSheets::SheetSize)
        && !prompts.confirm(QStringLiteral("The specified Bitmap is not 802 x 802 pixels.  Proceed anyway?"),
            QStringLiteral("Yes"), QStringLiteral("No"))) {
        FileNameText[layer]->clear();
        return;
    }
    // QImage::scaled ignores the aspect ratio by default, so any image is stretched to fill the
    // 401 × 401 box.
    PreviewBox->setPixmap(QPixmap::fromImage(preview.scaled(PreviewBox->size())));
}

QStringList TAddTilesetForm::layerFiles() const
{
    // Always five entries in layer order, blanks included, holding the text exactly as typed
    // rather than the resolved path.
    QStringList files;
    for (const QLineEdit *edit : FileNameText)
        files << edit->text();
    return files;
}

void TAddTilesetForm::clearFields()
{
    // Clearing each file field fires textChanged, so FileNameTextChange also empties the status
    // line.
    NameText->clear();
    for (QLineEdit *edit : FileNameText)
        edit->clear();
}
