#pragma once

#include "qordesk/shell/ShellGlobal.h"

#include "platform/db/DataSetTypes.h"

#include <QDialog>
#include <QPointer>
#include <QStringList>

class QAction;
class QCheckBox;
class QLabel;
class QSplitter;
class QToolBar;
class QorDataSource;
class TDBFilterPanel;
class TDataSet;
class TDataSource;
class TtsDBGrid;

// The shared filter dialog: narrows any data set by field values and, when wanted, picks one record of
// the narrowed set. One instance serves the whole run; it keeps the last data set it was set up for.
class QORDESK_SHELL_EXPORT TformFilter : public QDialog
{
    Q_OBJECT
public:
    explicit TformFilter(QWidget *parent = nullptr);
    ~TformFilter() override;

    // The run's instance, made on first use.
    static TformFilter *Instance();
    // The instance when it exists.
    static TformFilter *Existing();

    // Binds the dialog to the data set (none empties it): the grid shows the named fields, else the
    // fields of the data set, never its "id"; the filter is on and the grid shown.
    void Setup(TDataSet *dataSet, const QStringList &fields);
    // Not modal: shows the dialog and gives 1. Modal: gives the dialog's result; the data set stays on
    // the record current when it closed, which the given grid then shows. A dialog cancelled or closed
    // whose filter goes off afterwards leaves the data set on the record it was on before the setup.
    int Show(bool modal, bool switchOffAfterwards, QWidget *callerGrid);

    TDataSet *DataSet() const;

    void chkApplyFilterClick();
    void chkShowGridClick();
    void tbSelectClick();
    void gridDblClick();
    void TbButton(QAction *sender);

    QToolBar *toolbar = nullptr;
    QAction *tbClose = nullptr;
    QAction *tbSelect = nullptr;
    QAction *tbHelp = nullptr;
    QCheckBox *chkApplyFilter = nullptr;
    QCheckBox *chkShowGrid = nullptr;
    QLabel *lblInfo = nullptr;
    QSplitter *splitter = nullptr;
    TtsDBGrid *grid = nullptr;
    TDBFilterPanel *panFilter = nullptr;
    QorDataSource *ds = nullptr;

private:
    void rebuildColumns(TDataSet *dataSet, const QStringList &fields);

    // The record current before the filter went on.
    TBookmark m_recordBefore;
};

// The entry points the program's windows and scripts use. The caption, the flag and the headings are
// taken as callers pass them and not used. A field list that is none or empty takes the table's own
// filter fields.
QORDESK_SHELL_EXPORT void SetupFilterDialog(TDataSet *dataSet, const QString &caption, int flag,
    const QStringList &fields = {}, const QStringList &headings = {});
QORDESK_SHELL_EXPORT void SetupFilterDialogSource(TDataSource *source, const QString &caption, int flag,
    const QStringList &fields = {}, const QStringList &headings = {});
QORDESK_SHELL_EXPORT int ShowFilterDialog(bool modal, bool switchOffAfterwards, QWidget *grid);
