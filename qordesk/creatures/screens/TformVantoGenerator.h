#pragma once

#include "qordesk/creatures/screens/CreaturesScreensGlobal.h"

#include <QWidget>

class QCloseEvent;
class QLabel;
class QMenu;
class QORtoolbar;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QTabWidget;
class TDBEdit;
class TDBLookupComboBox;

// "Vanto Generators": creatures from statistic blocks typed or pasted into the import box, loaded from
// a sample file or copied from the offline NPC generator. "Add!" hands the whole text to the scripts'
// "addCreatures"; the window makes no creature itself. New creatures go to the current adventure's
// default group and map, which the window edits.
class QORDESK_CREATURES_SCREENS_EXPORT TformVantoGenerator : public QWidget
{
    Q_OBJECT
public:
    explicit TformVantoGenerator(QWidget *parent = nullptr);
    ~TformVantoGenerator() override;

    // Shows the window, docked.
    static void Open();

    void butAddClick();
    void butClearClick();
    void butPasteClick();
    void butLoadSampleClick();
    // Loads the sample of that menu entry (popupSimple, popupSimpleMulti, popupFull, popupFullMulti).
    void LoadSample(const QString &entryName);
    void butStartGeneratorClick();

    // The offline generator program, relative to the program's folder.
    static QString GeneratorPath();

    QORtoolbar *tbTab = nullptr;
    QTabWidget *pages = nullptr;
    QPlainTextEdit *memoNPC = nullptr;
    TDBEdit *edAdventure = nullptr;
    TDBLookupComboBox *cmbDefaultGroup = nullptr;
    TDBLookupComboBox *cmbDefaultMap = nullptr;
    QPushButton *butAdventureAdd = nullptr;
    QPushButton *butGroupAdd = nullptr;
    QPushButton *butMapAdd = nullptr;
    QPushButton *butAdd = nullptr;
    QPushButton *butClear = nullptr;
    QPushButton *butPaste = nullptr;
    QPushButton *butLoadSample = nullptr;
    QPushButton *butStartGenerator = nullptr;
    QMenu *popupSample = nullptr;
    QStatusBar *statusBar = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
};

extern QORDESK_CREATURES_SCREENS_EXPORT TformVantoGenerator *formVantoGenerator;
