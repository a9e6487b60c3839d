/*
 * Builds the program's single "Select Action" form, a widget holding one data grid. The form
 * registers with the encounter services when it is built and unregisters when it is destroyed. The
 * global formActionSelect follows the live instance.
 */
#include "qordesk/encounters/screens/TformActionSelect.h"

#include "qordesk/core/data/TdbCreature.h"
#include "qorparts/QorDBgrid.h"

#include <QCoreApplication>
#include <QVBoxLayout>

TformActionSelect *formActionSelect = nullptr;

TformActionSelect *TformActionSelect::Instance()
{
    if (!formActionSelect) {
        // The constructor stores itself in formActionSelect, so the result of new need not be
        // kept. The aboutToQuit connection then takes care of deleting it.
        new TformActionSelect;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, formActionSelect, &QObject::deleteLater);
    }
    return formActionSelect;
}

TformActionSelect::TformActionSelect(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("formActionSelect"));
    setWindowTitle(QStringLiteral("Select Action"));
    auto *layout = new QVBoxLayout(this);
    grid = new QorDBgrid(this);
    grid->setObjectName(QStringLiteral("grid"));
    layout->addWidget(grid);
    formActionSelect = this;
    EncounterServices::InstallActionSelect(this);
}

TformActionSelect::~TformActionSelect()
{
    EncounterServices::RemoveActionSelect(this);
    // Only the instance the global points at clears it, so destroying another instance leaves the
    // program's form reachable.
    if (formActionSelect == this)
        formActionSelect = nullptr;
}

QString TformActionSelect::SetSourceKind(const QString &kind)
{
    if (kind == QLatin1String("Spells")) {
        columnSpec = QStringLiteral("Lev:Level:30, Num:Num:10, Name:spellName:100");
    } else if (kind == QLatin1String("Skills") || kind == QLatin1String("Items")) {
        columnSpec = QStringLiteral("Skill:Skill:30, Rank:Ranks:10");
    } else if (kind == QLatin1String("Class Ability")) {
        columnSpec = QStringLiteral("Name:Name:50");
        // With no creature data module, the grid is left without a data source.
        grid->SetDataSource(dbCreature ? dbCreature->dsCreatAbilities : nullptr);
    }
    return QString();
}
