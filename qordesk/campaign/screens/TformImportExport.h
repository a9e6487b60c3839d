#pragma once

#include "qordesk/campaign/screens/CampaignScreensGlobal.h"

#include "qordesk/campaign/PackageReader.h"

#include <QWidget>
#include <functional>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QListWidget;
class QORtoolbar;
class QPushButton;
class QTabWidget;
class QTableWidget;
class TDatabase;
class TtsDBGrid;

// "Import/Export": exchange packages between installations. The export page writes the records of the
// chosen kind into a package; the import page opens a package, shows what it holds and merges it.
class QORDESK_CAMPAIGN_SCREENS_EXPORT TformImportExport : public QWidget
{
    Q_OBJECT
public:
    enum Kind { BySource, ByUser, CurrentAdventure, CurrentCreatureList, CurrentCreature };

    explicit TformImportExport(QWidget *parent = nullptr);
    ~TformImportExport() override;

    // The file dialogs; tests put their own answers in. An empty name is a cancel.
    std::function<QString()> chooseExportFile;
    std::function<QString()> chooseImportFile;

    QString ExportFolder() const;
    void RefreshLists();
    void grpByClick();
    void butDoItClick();
    void butSelectFileClick();
    void butImportClick();
    // Takes the package the export folder holds (the last one made or opened, also from an earlier run)
    // as the one to import; nothing when the folder is empty.
    void ReadExportFolder();
    const PackageReader &Package() const { return m_package; }

    QORtoolbar *tbImportExport = nullptr;
    QTabWidget *pagImportExport = nullptr;
    QButtonGroup *grpBy = nullptr;
    QTabWidget *pagExp = nullptr;
    QListWidget *lstSource = nullptr;
    QLineEdit *edUser = nullptr;
    QLabel *lblAdventure = nullptr;
    QLabel *lblList = nullptr;
    TtsDBGrid *gridList = nullptr;
    QLabel *lblCreature = nullptr;
    QPushButton *butDoIt = nullptr;
    QLabel *lblExportResult = nullptr;
    QPushButton *butSelectFile = nullptr;
    QPushButton *butImport = nullptr;
    QPushButton *butTextImport = nullptr;
    QListWidget *dbList = nullptr;
    QTabWidget *pagImport = nullptr;
    QTableWidget *gridCreatures = nullptr;
    QTableWidget *gridAdventure = nullptr;
    QLabel *lblImportResult = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    TDatabase *database() const;
    Kind kind() const;
    QVariantList creatureListIds() const;
    void fillGrid(QTableWidget *grid, const QString &table, const QStringList &columns);

    PackageReader m_package;
};

extern QORDESK_CAMPAIGN_SCREENS_EXPORT TformImportExport *formImportExport;
