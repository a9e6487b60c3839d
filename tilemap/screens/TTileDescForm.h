#pragma once

#include "tilemap/KvTile.h"
#include "tilemap/screens/TilemapScreensGlobal.h"

#include <QDialog>

#include <functional>
#include <vector>

class ListChoiceDialog;
class EditorPrompts;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

// Describes one cell: its short name, its area text and the NPCs, creatures, items, events and portals
// found there. It edits a working copy of the cell's description; the editor takes the copy on "Done"
// (result OK), removes the description on "Remove All" (result RemoveAll) and drops it on Cancel.
class TILEMAP_SCREENS_EXPORT TTileDescForm : public QDialog
{
    Q_OBJECT

public:
    static constexpr int RemoveAll = 2;

    TTileDescForm(EditorPrompts &prompts, QWidget *parent = nullptr);
    ~TTileDescForm() override;

    // Fills the dialog for the cell key from the list of descriptions.
    void FormShow(const QList<KvTile> &descriptions, int key);
    void ChangeIDClick();
    // Leaving a field: a changed field goes to the working copy.
    void CustomEditExit(QWidget *field);
    void ItemMoveableExit();

    // The object pages in their order: NPCs, creatures, items, events, portals.
    enum Kind { NPCs, Creatures, Items, Events, Portals, KindCount };
    void AddClick(Kind kind);
    void RemoveClick(Kind kind);
    void ListClick(Kind kind);
    void NewClick(Kind kind);
    void PageExit(Kind kind);

    int locationId() const;

    KvTile WorkTile;
    QLineEdit *LocID;
    QPushButton *ChangeID;
    QLineEdit *TileName;
    QPlainTextEdit *TileTextBox;
    QTabWidget *PageControl1;
    QCheckBox *ItemMoveable;

    struct ObjectPage;
    ObjectPage &page(Kind kind);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildPage(Kind kind);
    void clearPage(Kind kind, bool canBeTaken);
    void exitLastPage(int index);

    EditorPrompts &prompts;
    ListChoiceDialog *ChangeIDForm;
    QList<KvTile> descriptions;
    std::vector<std::unique_ptr<ObjectPage>> pages;
    int lastPage = 0;
};
