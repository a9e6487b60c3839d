#pragma once

#include "platform/db/TDataSource.h"
#include "platform/ui/TDBEdit.h"
#include "platform/ui/TDBLookupComboBox.h"
#include "platform/ui/TtsColumn.h"
#include "qordesk/core/data/TdbCreature.h"
#include "qordesk/core/data/TdmAccessDb.h"
#include "qordesk/core/data/TdmDb.h"
#include "qorparts/QorDBgrid.h"
#include "qorparts/data/QorTable.h"

#include <QPushButton>
#include <QString>
#include <QWidget>
#include <initializer_list>

// How the creature windows make their named controls.
class CreatureScreenControls
{
public:
    struct GridColumn
    {
        const char *field;
        const char *heading;
        int width;
        bool readOnly = false;
    };

    // A record grid named and bound to the source, with its columns in order.
    static QorDBgrid *grid(
        QWidget *parent, const char *name, TDataSource *source, std::initializer_list<GridColumn> columns)
    {
        auto *made = new QorDBgrid(parent);
        made->setObjectName(QLatin1String(name));
        made->SetDataSource(source);
        int position = 1;
        for (const GridColumn &column : columns) {
            TtsColumn *added
                = made->InsertColumn(position++, QLatin1String(column.field), QLatin1String(column.heading));
            added->SetWidth(column.width);
            added->SetReadOnly(column.readOnly);
        }
        return made;
    }

    // A table of the game database, in the window's own keeping.
    static QorTable *table(QObject *owner, const char *name, const char *tableName, const char *index)
    {
        auto *made = new QorTable(owner);
        made->setObjectName(QLatin1String(name));
        made->SetTableName(QLatin1String(tableName));
        made->SetIndexFieldNames(QLatin1String(index));
        if (dmDb)
            made->SetDatabase(dmDb->db);
        return made;
    }

    static TDataSource *source(QObject *owner, const char *name, TDataSet *dataSet)
    {
        auto *made = new TDataSource(owner);
        made->setObjectName(QLatin1String(name));
        made->SetDataSet(dataSet);
        return made;
    }

    static QPushButton *button(const QString &caption, const char *name, QWidget *parent)
    {
        auto *made = new QPushButton(caption, parent);
        made->setObjectName(QLatin1String(name));
        return made;
    }

    // The shared data source when the shared module exists, else the data module's own.
    static TDataSource *shared(TDataSource *TdmAccessDb::*sharedSource, TDataSource *own)
    {
        return dmAccessDb && dmAccessDb->*sharedSource ? dmAccessDb->*sharedSource : own;
    }

    // The creature choice of a window's header: the configuration's current creature, chosen from the
    // secondary creature view by name.
    static TDBLookupComboBox *creatureChoice(QWidget *parent)
    {
        auto *choice = bound<TDBLookupComboBox>(parent, QStringLiteral("cmbCreature"),
            shared(&TdmAccessDb::dsConfig, dmDb ? dmDb->dsConfig : nullptr),
            QStringLiteral("CurrentCreature"));
        choice->SetListSource(
            shared(&TdmAccessDb::dsSecBeingsView, dbCreature ? dbCreature->dsSecBeingsView : nullptr));
        choice->SetKeyField(QStringLiteral("ID"));
        choice->SetListField(QStringLiteral("LkName"));
        choice->setMinimumWidth(200);
        return choice;
    }

    // Where new creatures go: the current adventure's name (read-only), default group and default map,
    // bound to the adventure record that the creature builder reads.
    static void adventureDefaults(
        QWidget *parent, TDBEdit *&adventure, TDBLookupComboBox *&group, TDBLookupComboBox *&map)
    {
        TDataSource *record = shared(&TdmAccessDb::dsAdventure, dmDb ? dmDb->dsAdventure : nullptr);
        adventure = bound<TDBEdit>(parent, QStringLiteral("edAdventure"), record, QStringLiteral("Name"));
        adventure->SetReadOnly(true);
        group = bound<TDBLookupComboBox>(parent, QStringLiteral("cmbDefaultGroup"), record, QStringLiteral("DefaultGroup"));
        group->SetListSource(shared(&TdmAccessDb::dsGroup, dmDb ? dmDb->dsGroup : nullptr));
        group->SetKeyField(QStringLiteral("ID"));
        group->SetListField(QStringLiteral("name"));
        map = bound<TDBLookupComboBox>(parent, QStringLiteral("cmbDefaultMap"), record, QStringLiteral("DefaultMap"));
        map->SetListSource(shared(&TdmAccessDb::dsMaps, dmDb ? dmDb->dsMaps : nullptr));
        map->SetKeyField(QStringLiteral("Map_ID"));
        map->SetListField(QStringLiteral("map"));
    }

    // A data-aware control named and bound to a field.
    template<typename Control>
    static Control *bound(QWidget *parent, const QString &name, TDataSource *source, const QString &fieldName)
    {
        auto *control = new Control(parent);
        control->setObjectName(name);
        control->SetDataSource(source);
        control->SetDataField(fieldName);
        return control;
    }
};
