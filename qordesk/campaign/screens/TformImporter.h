#pragma once

#include "qordesk/campaign/screens/CampaignScreensGlobal.h"

#include "qordesk/campaign/ConvRecord.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class TDataSet;

// "Importer": one parsed rule record under review, as a grid of fields and values (one value column per
// record side by side) with its description. "Ok" writes it, "Skip" passes it over, "All (Ok)" writes it
// and every record after it without asking, "Cancel" ends the kind.
class QORDESK_CAMPAIGN_SCREENS_EXPORT TformImporter : public QDialog
{
    Q_OBJECT
public:
    enum class Choice { Write, Skip, Cancel };

    explicit TformImporter(QWidget *parent = nullptr);

    // With the kind's table, the review names every value that would be cut to fit its field.
    void LoadRecord(
        const QStringList &recordLines, const RuleImportKind &kind, const TDataSet *table = nullptr);
    // The values of the record as edited that would be cut to fit their fields (see RuleRecordWriter::cuts).
    QStringList Cuts() const;
    Choice Review();
    // Writes the record as the grid now holds it, when "Update Database" is ticked.
    // A monster new to the campaign gets its gear and attacks as well, numbered from the program's record
    // counters; what the catalogue lacks goes to notFound.
    SysResult WriteRecord(TDataSet &table, QStringList *skippedFields = nullptr, QStringList *notFound = nullptr);
    void LayOutColumns();
    // The record with the values as edited in the grid.
    ConvRecord EditedRecord() const;

    void ClearAcceptAll() { m_acceptAll = false; }
    bool AcceptAll() const { return m_acceptAll; }
    void butOkClick();
    void butSkipClick();
    void butCancelClick();
    void butAllClick();

    QLabel *lblTitle = nullptr;
    QLabel *lblCuts = nullptr;
    QTableWidget *grid = nullptr;
    QPlainTextEdit *memoDesc = nullptr;
    QCheckBox *chkUpdateDatabase = nullptr;
    QPushButton *butOk = nullptr;
    QPushButton *butSkip = nullptr;
    QPushButton *butAll = nullptr;
    QPushButton *butCancel = nullptr;
    QPushButton *Button1 = nullptr;

private:
    void fillGrid();
    void showCuts();

    ConvRecord m_record;
    const TDataSet *m_table = nullptr;
    Choice m_choice = Choice::Cancel;
    bool m_acceptAll = false;
};
