#pragma once

#include "platform/db/TDataSet.h"
#include "qordesk/core/CoreGlobal.h"

#include "platform/db/TDataSource.h"
#include "qordesk/core/records/DbVar.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class TField;
class TTable;
class VariablesGrid;

// The variables editor: the script variables ("V_" lines) of one record's Vars memo, typed attributes of
// the record's type first (from the typed-attribute table), then any other variable of the memo. With a
// grid the rows are shown and edited there and saving rewrites the memo from the grid. A QObject so that the
// screens that lend it their grids can tell when it is gone: the main window may delete it before them.
class QORDESK_CORE_EXPORT ItemVariables : public QObject
{
public:
    ItemVariables() = default;
    ~ItemVariables() override;
    ItemVariables(const ItemVariables &) = delete;
    ItemVariables &operator=(const ItemVariables &) = delete;

    // Binds the editor to a record's source (none unbinds): the source's update-data step saves the
    // grid first. Nothing happens while the game database is not connected.
    void SetDataSource(TDataSource *source);
    TDataSource *DataSource() const { return m_dataSource; }
    TDataSet *DataSet() const;

    // The Vars memo of that data set is the one read and written; none reads and writes nothing.
    void SetVarsField(TDataSet *dataSet);
    TField *VarsField() const;

    void Reload();
    // Loads the typed attributes of the record's type, only when the type changed.
    void LoadAttributes();
    // Reads the values of the memo into the list (and the grid).
    void LoadValues();
    // Writes the grid into the memo: what the memo holds stays, script variables edited in the grid take
    // the grid's value, and the type's attributes the memo lacks are added.
    void Save();

    void GridCellChanged();
    void SourceUpdateData();

    VariablesGrid *Grid() const { return m_grid; }
    void SetGrid(VariablesGrid *grid);

    QString CurrentType;
    QString TypeField;
    QString Category;
    QList<DbVar> Variables;
    bool Modified = false;

    // The typed-attribute table; the creature data module's one when none is set.
    TTable *TypeAttributes = nullptr;

    // The memo as saving writes it over the given text, every line ended by carriage return and line feed.
    QString GridText(const QString &memo) const;
    // The lines of a memo: a line ends at a line feed, a carriage return and line feed, or a lone
    // carriage return; a last line end opens no line.
    static QStringList memoLines(const QString &text);

private:
    TTable *typeAttributes() const;
    void fillGrid();

    QPointer<TDataSource> m_dataSource;
    QPointer<TDataSet> m_varsDataSet;
    VariablesGrid *m_grid = nullptr;
    TDataSource::TNotifyEvent m_savedHandler;
    bool m_saving = false;
};

// The main window's two editors, over the current catalogue item and the current race; made and freed
// by the main window, bound when the database opens.
QORDESK_CORE_EXPORT extern ItemVariables *itemVariables;
QORDESK_CORE_EXPORT extern ItemVariables *raceVariables;
