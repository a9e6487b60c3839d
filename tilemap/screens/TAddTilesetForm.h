#pragma once

#include "tilemap/screens/TilemapScreensGlobal.h"

#include <QDialog>
#include <QImage>

#include <array>

class EditorPrompts;
class QLabel;
class QLineEdit;

// Collects a new tileset: its name and the files of its five layers, with a preview of the layer last
// named. Layers left blank are unused.
class TILEMAP_SCREENS_EXPORT TAddTilesetForm : public QDialog
{
    Q_OBJECT

public:
    TAddTilesetForm(EditorPrompts &prompts, const QString &startDir, QWidget *parent = nullptr);

    void Button1Click(int layer);
    void FileNameTextChange(int layer);
    QStringList layerFiles() const;
    void clearFields();

    QLineEdit *NameText;
    std::array<QLineEdit *, 5> FileNameText {};
    QLabel *PreviewBox;
    QLabel *status;

private:
    EditorPrompts &prompts;
    QString StartDir;
    QImage preview;
};
