#pragma once

#include "qordesk/campaign/screens/CampaignScreensGlobal.h"

#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;
class QTableWidget;
class TDataSet;
class TformImporter;
struct RuleImportKind;

// "Import": fills the rule tables from the conversion files "import/*.conv" of the program's folder,
// one reviewed record at a time. The files are fixed by kind; the user only ticks which kinds to import.
class QORDESK_CAMPAIGN_SCREENS_EXPORT TformImport : public QWidget
{
    Q_OBJECT
public:
    explicit TformImport(QWidget *parent = nullptr);
    ~TformImport() override;

    // The rule table a kind fills; the game data module's table by default, a test's own otherwise.
    std::function<TDataSet *(const RuleImportKind &kind)> tableOf;
    // The program's folder, which holds "import/".
    QString folder;

    void butImpImportClick();
    TformImporter *Importer();

    QTableWidget *grdImport = nullptr;
    QPushButton *butImpImport = nullptr;
    QLabel *lblResult = nullptr;

private:
    TformImporter *m_importer = nullptr;
};
