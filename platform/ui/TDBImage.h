#pragma once

#include "platform/ui/PlatformUiGlobal.h"

#include "platform/ui/TDBControl.h"

#include <QLabel>

// The picture of one graphic field of the current record. A picture loaded from a file or pasted is
// stored as a bitmap; saving writes the field's picture as a bitmap file.
class PLATFORM_UI_EXPORT TDBImage : public TDBControl<QLabel>
{
    Q_OBJECT
public:
    explicit TDBImage(QWidget *parent = nullptr);

    bool Stretch() const { return m_stretch; }
    void SetStretch(bool stretch);
    // The picture shown (null when the field holds none).
    QPixmap Picture() const { return m_picture; }

    // Each is refused (false) when the field cannot be changed or the source holds no picture.
    bool LoadFromFile(const QString &path);
    bool PasteFromClipboard();
    bool SaveToFile(const QString &path) const;
    void CopyToClipboard() const;
    // The picture of those stored bytes, decoded already: when the field next holds the same bytes it is
    // shown without decoding them again (large map pictures).
    void KnowPicture(const QByteArray &blob, const QImage &image);

protected:
    void dataChange() override;
    void updateData() override;
    void applyReadOnly(bool) override { }
    void resizeEvent(QResizeEvent *event) override;

private:
    bool takePicture(const QImage &image);
    void showPicture();

    QByteArray m_blob;
    QPixmap m_picture;
    bool m_stretch = false;
    // A picture decoded already by whoever stores it, shown when the field takes its bytes.
    QByteArray m_knownBlob;
    QPixmap m_knownPicture;
};
