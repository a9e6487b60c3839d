/*
 * Shows a graphic field's bytes as a pixmap and writes the bytes it holds back to the field. The
 * bytes are decoded unless the same bytes were handed over already decoded. A picture from a file
 * or the clipboard replaces the bytes only when the control may start a change. Stretching
 * rescales the shown copy to the widget on every resize.
 */
#include "platform/ui/TDBImage.h"

#include "platform/db/TField.h"
#include "platform/document/PictureBlob.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

TDBImage::TDBImage(QWidget *parent)
    : TDBControl(parent)
{
    setAlignment(Qt::AlignCenter);
    setMinimumSize(1, 1);
}

void TDBImage::SetStretch(bool stretch)
{
    m_stretch = stretch;
    showPicture();
}

bool TDBImage::LoadFromFile(const QString &path)
{
    return takePicture(QImage(path));
}

bool TDBImage::PasteFromClipboard()
{
    return takePicture(QGuiApplication::clipboard()->image());
}

bool TDBImage::SaveToFile(const QString &path) const
{
    return PictureBlob::saveAsBmp(m_blob, path);
}

void TDBImage::CopyToClipboard() const
{
    if (!m_picture.isNull())
        QGuiApplication::clipboard()->setPixmap(m_picture);
}

bool TDBImage::takePicture(const QImage &image)
{
    // A file or clipboard that yields no image, or a field that refuses the change, leaves both
    // picture and bytes as they were.
    if (image.isNull() || !userChanged())
        return false;
    m_blob = PictureBlob::fromImage(image);
    m_picture = QPixmap::fromImage(image);
    showPicture();
    return true;
}

void TDBImage::KnowPicture(const QByteArray &blob, const QImage &image)
{
    m_knownBlob = blob;
    m_knownPicture = QPixmap::fromImage(image);
}

void TDBImage::dataChange()
{
    TField *field = Field();
    const QByteArray blob = field ? field->AsBytes() : QByteArray();
    // A change of another field of the record leaves the picture as it is shown.
    if (!blob.isEmpty() && blob == m_blob && !m_picture.isNull())
        return;
    m_blob = blob;
    if (!blob.isEmpty() && blob == m_knownBlob) {
        m_picture = m_knownPicture;
        // A known picture serves one match only; later loads decode again.
        m_knownBlob.clear();
        m_knownPicture = QPixmap();
    } else {
        m_picture = PictureBlob::toPixmap(m_blob);
    }
    showPicture();
}

void TDBImage::updateData()
{
    if (TField *field = Field())
        field->SetAsBytes(m_blob);
}

void TDBImage::showPicture()
{
    if (m_picture.isNull())
        clear();
    else if (m_stretch)
        setPixmap(m_picture.scaled(contentsRect().size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    else
        setPixmap(m_picture);
}

void TDBImage::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    // Only a stretched picture depends on the widget's size.
    if (m_stretch)
        showPicture();
}
