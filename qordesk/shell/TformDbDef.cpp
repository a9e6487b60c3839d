/*
 * Builds the Database Definitions window: a list page and a details page whose edits, grid and
 * navigator all bind to one shared definitions data source, plus a hidden drag page. FormCreate
 * runs from the constructor. It opens the definitions table when the database is connected and
 * picks the source. The window is a single global made by ShowDbDefinitions and cleared by its own
 * destructor. The update button rewrites the definitions from the database's tables and shows any
 * database error as a notice.
 */
#include "qordesk/shell/TformDbDef.h"

#include "platform/db/EDatabaseError.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TTable.h"
#include "platform/sys/Dialogs.h"
#include "platform/ui/TDBEdit.h"
#include "platform/ui/TDBNavigator.h"
#include "platform/ui/TtsDBGrid.h"
#include "platform/ui/WindowKeeper.h"
#include "qordesk/core/data/TableDefinitions.h"
#include "qordesk/core/data/TdmAccessDb.h"
#include "qordesk/core/data/TdmDb.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

// Set by ShowDbDefinitions and reset by the destructor, so once the window is deleted the next
// call makes a new one instead of using a dangling pointer.
TformDbDef *formDbDef = nullptr;

namespace {

// Makes an edit bound to the named field. Its object name is the field with "ed" in front, e.g.
// "edProgName" for "ProgName", matching the member it is stored in.
TDBEdit *fieldEdit(QWidget *parent, const char *field)
{
    auto *edit = new TDBEdit(parent);
    edit->setObjectName(QStringLiteral("ed") + QLatin1String(field));
    edit->SetDataField(QLatin1String(field));
    return edit;
}

} // namespace

TformDbDef::TformDbDef(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("formDbDef"));
    setWindowTitle(QStringLiteral("Database Definitions"));
    resize(640, 420);
    auto *layout = new QVBoxLayout(this);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Prog Name"), this));
    edProgName = fieldEdit(this, "ProgName");
    top->addWidget(edProgName);
    top->addWidget(new QLabel(QStringLiteral("Table Name"), this));
    edTabName = fieldEdit(this, "TabName");
    top->addWidget(edTabName);
    BitBtn1 = new QPushButton(QStringLiteral("Close"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    top->addWidget(BitBtn1);
    chkOnTop = new QCheckBox(QStringLiteral("Stay On Top"), this);
    chkOnTop->setObjectName(QStringLiteral("chkOnTop"));
    top->addWidget(chkOnTop);
    layout->addLayout(top);

    pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(pages, 1);

    gridDef = new TtsDBGrid(pages);
    gridDef->setObjectName(QStringLiteral("gridDef"));
    // Each column goes after the current last one, so the seven fields appear in the order listed.
    for (const char *field :
        { "ProgName", "TabName", "UserName", "TransAlias", "ViewFunc", "Help", "ViewXML" })
        gridDef->InsertColumn(gridDef->Cols() + 1, QLatin1String(field), QLatin1String(field));
    pages->addTab(gridDef, QStringLiteral("List"));

    auto *details = new QWidget(pages);
    auto *form = new QFormLayout(details);
    edTransAlias = fieldEdit(details, "TransAlias");
    edViewFunc = fieldEdit(details, "ViewFunc");
    edHelp = fieldEdit(details, "Help");
    edViewXML = fieldEdit(details, "ViewXML");
    edUserName = fieldEdit(details, "UserName");
    edDescField = fieldEdit(details, "DescField");
    form->addRow(QStringLiteral("TransAlias"), edTransAlias);
    form->addRow(QStringLiteral("ViewFunc"), edViewFunc);
    form->addRow(QStringLiteral("Help"), edHelp);
    form->addRow(QStringLiteral("ViewXML"), edViewXML);
    form->addRow(QStringLiteral("UserName"), edUserName);
    form->addRow(QStringLiteral("DescField"), edDescField);
    navDef = new TDBNavigator(details);
    navDef->setObjectName(QStringLiteral("navDef"));
    form->addRow(navDef);
    BitBtn2 = new QPushButton(QStringLiteral("Update From Database"), details);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    form->addRow(BitBtn2);
    pages->addTab(details, QStringLiteral("Details"));

    auto *drag = new QWidget(pages);
    auto *dragLayout = new QVBoxLayout(drag);
    gridDrag = new TtsDBGrid(drag);
    gridDrag->setObjectName(QStringLiteral("gridDrag"));
    gridDrag->InsertColumn(1, QStringLiteral("Dest"), QStringLiteral("Dest"));
    dragLayout->addWidget(gridDrag, 1);
    butUpdateDrag = new QPushButton(QStringLiteral("Update DragInfo"), drag);
    butUpdateDrag->setObjectName(QStringLiteral("butUpdateDrag"));
    dragLayout->addWidget(butUpdateDrag, 0, Qt::AlignLeft);
    // The drop rules are the program's own and cannot be edited here: the page would show an empty grid
    // and a button that does nothing, so it stays out of sight.
    pages->setTabVisible(pages->addTab(drag, QStringLiteral("DragAndDrop")), false);

    connect(BitBtn1, &QPushButton::clicked, this, &TformDbDef::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TformDbDef::BitBtn2Click);
    WindowKeeper::bindStaysOnTopBox(*this, *chkOnTop);
    // Run last, once every edit, the grid and the navigator exist, since it binds all of them to
    // the data source.
    FormCreate();
}

TformDbDef::~TformDbDef()
{
    if (formDbDef == this)
        formDbDef = nullptr;
}

void TformDbDef::FormCreate()
{
    // Without the data module there is nothing to bind, and the controls stay without a source.
    if (!dmDb)
        return;
    // The table is opened only while the connection is up; otherwise the controls are bound to the
    // source of a closed table.
    if (!dmDb->tabDef->Active() && dmDb->db->Connected())
        dmDb->tabDef->Open();
    // The shared source, which the program detaches while it opens the database.
    TDataSource *source = dmAccessDb ? dmAccessDb->dsDef : dmDb->dsDef;
    // Every edit, the grid and the navigator share that one source, so moving the navigator moves
    // them all to the same definition row.
    for (TDBEdit *edit :
        { edProgName, edTabName, edTransAlias, edViewFunc, edHelp, edViewXML, edUserName, edDescField })
        edit->SetDataSource(source);
    gridDef->SetDataSource(source);
    navDef->SetDataSource(source);
}

void TformDbDef::BitBtn1Click()
{
    close();
}

void TformDbDef::BitBtn2Click()
{
    // Nothing to update unless the definitions table is open; FormCreate leaves it closed when the
    // database was not connected.
    if (!dmDb || !dmDb->tabDef->Active())
        return;
    try {
        TableDefinitions::UpdateFromDatabase(*dmDb->tabDef, *dmDb->db);
    } catch (const EDatabaseError &error) {
        Dialogs::notice(QString::fromUtf8(error.what()));
    }
}

void ShowDbDefinitions()
{
    // Made once; later calls only show it again and bring it to the front, on whatever row it was
    // left.
    if (!formDbDef)
        formDbDef = new TformDbDef();
    formDbDef->show();
    formDbDef->raise();
}
