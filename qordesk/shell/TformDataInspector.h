#pragma once

#include "qordesk/shell/ShellGlobal.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TDBInspector;
class TDBNavigator;
class TDataSource;
class TtsDBGrid;

// Looks into any of the program's data sources: its records, its state and its filter.
class QORDESK_SHELL_EXPORT TformDataInspector : public QWidget
{
    Q_OBJECT
public:
    explicit TformDataInspector(QWidget *parent = nullptr);

    // The run's inspector, made on first use: "Done" only hides it, and the next opening shows it again.
    static TformDataInspector *Instance();

    // Lists the program's data sources whose data set is registered under a description.
    void FillDataSources();
    void cmbDataSourcesChange();
    void chkFilterClick();
    void butDoneClick();

    TDataSource *ChosenSource() const;
    // Chooses that source in the combo, as if the user had; false when it is not one the inspector lists.
    bool ChooseSource(TDataSource *source);

    QComboBox *cmbDataSources = nullptr;
    TDBNavigator *navigator = nullptr;
    TtsDBGrid *grid = nullptr;
    TDBInspector *insp = nullptr;
    QLabel *lblState = nullptr;
    QCheckBox *chkStayOnTop = nullptr;
    QCheckBox *chkFilter = nullptr;
    QLineEdit *edFilter = nullptr;
    QPushButton *butDone = nullptr;

private:
    void showState();
};
