#pragma once

#include "qordesk/shell/ShellGlobal.h"

#include <QDialog>

class ListSelector;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TDataSet;
class TDataSource;
class TDBInspector;
class TDBNavigator;
class TTable;
class QorDBgrid;

// "List Selection": the rows of a rule table to pick from, as a ListSelector describes them. The
// selector decides what is shown and what the chosen rows add; the window only shows and forwards.
class QORDESK_SHELL_EXPORT TformListSelector : public QDialog
{
    Q_OBJECT
public:
    explicit TformListSelector(QWidget *parent = nullptr);
    ~TformListSelector() override;

    // One run for the selector: with a data set, only shows it and gives the modal result; otherwise
    // opens the selector's table, lets the user choose and adds the chosen rows on "Select" (0).
    int Run(ListSelector &selector, TDataSet *view);
    // Opens the list and lays out its columns without showing the window.
    void Prepare(ListSelector &selector);
    // Adds the rows chosen in the grid (or the current one) to the selector's target.
    void AddChosenRows(ListSelector &selector);

    QLineEdit *edTable = nullptr;
    QPushButton *butDone = nullptr;
    TTable *tabList = nullptr;
    TDataSource *dsList = nullptr;
    QorDBgrid *grid = nullptr;
    TDBInspector *insp = nullptr;
    QWidget *panSelect = nullptr;
    QPushButton *butSelect = nullptr;
    QCheckBox *chkMulti = nullptr;
    QPlainTextEdit *hint = nullptr;
    QCheckBox *chkFilter = nullptr;
    QLineEdit *edFilter = nullptr;
    TDBNavigator *navigator = nullptr;

    void chkFilterClick();
    void edFilterKeyPress();
};
