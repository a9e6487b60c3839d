/*
 * Lets the user look into any registered data source. The combo lists the sources from
 * QorDataSource::dataSourceList whose data set has a description in QroDS::datasetList, sorted by
 * text. Choosing one binds the navigator, grid and inspector to it, and copies its filter into the
 * check box and the edit. Applying the filter goes through DataSetAction, and the controls are put
 * back when the filter is refused. The combo items hold QPointers, so a source that has been
 * destroyed reads as null. Instance keeps a single window alive for the run.
 */
#include "qordesk/shell/TformDataInspector.h"

#include "platform/db/TDataSet.h"
#include "platform/ui/DataSetAction.h"
#include "platform/ui/TDBInspector.h"
#include "platform/ui/TDBNavigator.h"
#include "platform/ui/TtsDBGrid.h"
#include "platform/ui/WindowKeeper.h"
#include "qorparts/data/QorDataSource.h"
#include "qorparts/data/QroDS.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

// Lets a QPointer<TDataSource> be stored as combo item data in a QVariant.
Q_DECLARE_METATYPE(QPointer<TDataSource>)

namespace {

// Returns the user description of the first registry entry for that data set. An empty result
// keeps the source out of the combo.
QString descriptionOf(const TDataSet *dataSet)
{
    for (const QroDS *entry : std::as_const(QroDS::datasetList)) {
        if (entry->dataSet == dataSet)
            return entry->userDesc;
    }
    return QString();
}

} // namespace

TformDataInspector::TformDataInspector(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("formDataInspector"));
    setWindowTitle(QStringLiteral("Data Inspector"));
    resize(760, 480);
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Table"), this));
    cmbDataSources = new QComboBox(this);
    cmbDataSources->setObjectName(QStringLiteral("cmbDataSources"));
    top->addWidget(cmbDataSources, 1);
    chkStayOnTop = new QCheckBox(QStringLiteral("On Top"), this);
    chkStayOnTop->setObjectName(QStringLiteral("chkStayOnTop"));
    top->addWidget(chkStayOnTop);
    butDone = new QPushButton(QStringLiteral("Done"), this);
    butDone->setObjectName(QStringLiteral("butDone"));
    top->addWidget(butDone);
    layout->addLayout(top);

    auto *filterRow = new QHBoxLayout;
    chkFilter = new QCheckBox(QStringLiteral("Filter"), this);
    chkFilter->setObjectName(QStringLiteral("chkFilter"));
    edFilter = new QLineEdit(this);
    edFilter->setObjectName(QStringLiteral("edFilter"));
    filterRow->addWidget(chkFilter);
    filterRow->addWidget(edFilter, 1);
    layout->addLayout(filterRow);

    navigator = new TDBNavigator(this);
    navigator->setObjectName(QStringLiteral("navigator"));
    layout->addWidget(navigator);
    auto *records = new QHBoxLayout;
    grid = new TtsDBGrid(this);
    grid->setObjectName(QStringLiteral("grid"));
    records->addWidget(grid, 1);
    insp = new TDBInspector(this);
    insp->setObjectName(QStringLiteral("insp"));
    insp->setFixedWidth(260);
    records->addWidget(insp);
    layout->addLayout(records, 1);
    lblState = new QLabel(this);
    lblState->setObjectName(QStringLiteral("lblState"));
    layout->addWidget(lblState);

    // Each change of the chosen item rebinds the views.
    connect(cmbDataSources, &QComboBox::currentIndexChanged, this, &TformDataInspector::cmbDataSourcesChange);
    connect(chkFilter, &QCheckBox::clicked, this, &TformDataInspector::chkFilterClick);
    // Enter in the filter edit applies the filter just as a click on the check box does.
    connect(edFilter, &QLineEdit::returnPressed, this, &TformDataInspector::chkFilterClick);
    WindowKeeper::bindStaysOnTopBox(*this, *chkStayOnTop);
    connect(butDone, &QPushButton::clicked, this, &TformDataInspector::butDoneClick);
    FillDataSources();
}

void TformDataInspector::FillDataSources()
{
    // Without the blocker, clear and each addItem would emit currentIndexChanged and rebind the
    // views part-way. Instead, one explicit call at the end rebinds them.
    const QSignalBlocker blocker(cmbDataSources);
    cmbDataSources->clear();
    QList<std::pair<QString, TDataSource *>> sources;
    for (QorDataSource *source : std::as_const(QorDataSource::dataSourceList)) {
        const QString description = source->DataSet() ? descriptionOf(source->DataSet()) : QString();
        if (!description.isEmpty())
            sources.append({ description + QStringLiteral(" (") + source->objectName() + u')', source });
    }
    // Sorted without regard to case, so "alpha" comes before "Beta".
    std::sort(sources.begin(), sources.end(),
        [](const auto &a, const auto &b) { return a.first.compare(b.first, Qt::CaseInsensitive) < 0; });
    for (const auto &[text, source] : sources)
        cmbDataSources->addItem(text, QVariant::fromValue(QPointer<TDataSource>(source)));
    // After a refill nothing is chosen, so the call below unbinds every view and clears the state
    // line.
    cmbDataSources->setCurrentIndex(-1);
    cmbDataSourcesChange();
}

// The static QPointer becomes null if the window is deleted, and the next call makes a new one.
// The window is deleted later once the application is about to quit.
TformDataInspector *TformDataInspector::Instance()
{
    static QPointer<TformDataInspector> instance;
    if (!instance) {
        instance = new TformDataInspector;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, instance, &QObject::deleteLater);
    }
    return instance;
}

TDataSource *TformDataInspector::ChosenSource() const
{
    // Null when nothing is chosen, since an empty QVariant gives a null QPointer, and null when
    // the chosen source has since been destroyed.
    return cmbDataSources->currentData().value<QPointer<TDataSource>>().data();
}

bool TformDataInspector::ChooseSource(TDataSource *source)
{
    // A linear search of the combo items; a null source never matches.
    const auto itemOf = [this, source] {
        for (int item = 0; item < cmbDataSources->count(); ++item)
            if (source && cmbDataSources->itemData(item).value<QPointer<TDataSource>>() == source)
                return item;
        return -1;
    };
    int item = itemOf();
    // A source made since the list was filled.
    if (item < 0) {
        // The refill clears the current choice, so a source that is still not found leaves nothing
        // chosen and the views unbound.
        FillDataSources();
        item = itemOf();
    }
    if (item < 0)
        return false;
    cmbDataSources->setCurrentIndex(item);
    return true;
}

// Binds all three views to the chosen source, or unbinds them when there is none, then mirrors the
// data set's filter into the controls.
void TformDataInspector::cmbDataSourcesChange()
{
    TDataSource *source = ChosenSource();
    navigator->SetDataSource(source);
    grid->SetDataSource(source);
    insp->SetDataSource(source);
    TDataSet *dataSet = source ? source->DataSet() : nullptr;
    chkFilter->setChecked(dataSet && dataSet->Filtered());
    edFilter->setText(dataSet ? dataSet->Filter() : QString());
    showState();
}

void TformDataInspector::chkFilterClick()
{
    TDataSource *source = ChosenSource();
    TDataSet *dataSet = source ? source->DataSet() : nullptr;
    if (!dataSet)
        return;
    // A malformed filter leaves the one in force.
    if (!DataSetAction::applyFilter(*dataSet, edFilter->text(), chkFilter->isChecked())) {
        // Puts the controls back to the filter the data set still holds, so they never show one
        // that is not in force.
        chkFilter->setChecked(dataSet->Filtered());
        edFilter->setText(dataSet->Filter());
    }
    showState();
}

void TformDataInspector::butDoneClick()
{
    hide();
}

// Shows, for example, "tabRace: open, 120 records, 8 fields". A closed data set reports 0 records
// without RecordCount being asked.
void TformDataInspector::showState()
{
    TDataSource *source = ChosenSource();
    TDataSet *dataSet = source ? source->DataSet() : nullptr;
    if (!dataSet) {
        lblState->clear();
        return;
    }
    lblState->setText(
        QStringLiteral("%1: %2, %3 records, %4 fields")
            .arg(dataSet->objectName(), dataSet->Active() ? QStringLiteral("open") : QStringLiteral("closed"))
            .arg(dataSet->Active() ? dataSet->RecordCount() : 0)
            .arg(dataSet->FieldCount()));
}
