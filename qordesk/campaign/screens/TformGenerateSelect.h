#pragma once

#include "qordesk/campaign/screens/CampaignScreensGlobal.h"

#include <QDialog>

class GenResult;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;

// "Generator": rolls a database generator table of a type (and purpose) a number of times into the
// caller's list of generated items. Type, table and purpose are kept in the configuration record.
class QORDESK_CAMPAIGN_SCREENS_EXPORT TformGenerateSelect : public QDialog
{
    Q_OBJECT
public:
    static const QStringList tableTypes;

    explicit TformGenerateSelect(QWidget *parent = nullptr);

    // Shows the dialog modally for the list; a type given fixes the type; returns the modal result. The
    // list receives the rolls shown only when the dialog is closed with "Done".
    int Execute(GenResult &result, const QString &table, const QString &type, const QString &title);
    // Prepares the dialog without showing it (Execute's first steps).
    void Prepare(GenResult &result, const QString &table, const QString &type, const QString &title);

    void cmbTypeChange();
    void butGenerateClick();
    void butClearAllClick();
    void ShowResults();

    QComboBox *cmbTable = nullptr;
    QComboBox *cmbType = nullptr;
    QComboBox *cmbPurpose = nullptr;
    QLabel *labTitle = nullptr;
    QTableWidget *grid = nullptr;
    QPushButton *butOk = nullptr;
    QPushButton *butGenerate = nullptr;
    QSpinBox *edNum = nullptr;
    QPushButton *butClearAll = nullptr;
    QCheckBox *chkClearCurrent = nullptr;

private:
    void saveChoice();

    GenResult *m_result = nullptr;
    QString m_requestedTable;
};

// Shows the generator selection dialog for the list and returns its modal result.
QORDESK_CAMPAIGN_SCREENS_EXPORT int ShowGenerateSelect(
    GenResult &result, const QString &table, const QString &type, const QString &title);
