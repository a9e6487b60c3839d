#pragma once

#include "platform/ui/PlatformUiGlobal.h"

#include "platform/db/TDataSet.h"
#include "platform/db/TDataSource.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <vector>

class QFormLayout;
class QLineEdit;

// Narrows a data source's data set by the values entered beside its fields. A text field keeps the
// records whose value contains the entry, ignoring case; a number, date or time field keeps those at or
// above one value ("10"), or between two separated by a comma ("10,20"; ",20" for at most). While the
// panel filters, its test comes on top of the data set's own filter, which is put back untouched when the
// panel stops filtering or lets the data set go.
class PLATFORM_UI_EXPORT TDBFilterPanel : public QWidget
{
    Q_OBJECT
public:
    explicit TDBFilterPanel(QWidget *parent = nullptr);
    ~TDBFilterPanel() override;

    TDataSource *DataSource() const { return m_source; }
    // Binds the panel to the source's data set as it is now, one entry per field; none detaches it.
    void SetDataSource(TDataSource *source);
    TDataSet *DataSet() const { return m_dataSet; }

    bool Filtered() const { return m_filtering; }
    void SetFiltered(bool on);

    // The fields that have an entry, in field order.
    QStringList FieldItems() const;
    bool HasFieldItem(const QString &fieldName) const;
    void RemoveFieldItem(const QString &fieldName);

    QString FieldValue(const QString &fieldName) const;
    // Sets an entry as if typed; the filter follows at once when it is on.
    void SetFieldValue(const QString &fieldName, const QString &text);

    // Shown beside the entries of number, date and time fields.
    static QString RangeCaption() { return QStringLiteral(">= , between"); }

    // Whether the record under the data set's cursor passes the entries (the data set's own filter aside).
    bool Accepts(const TDataSet &dataSet) const;

private:
    struct Item;

    void rebuildItems();
    void clearItems();
    void entriesChanged();
    void attachFilter();
    void detachFilter();
    Item *findItem(const QString &fieldName) const;

    QPointer<TDataSource> m_source;
    QPointer<TDataSet> m_dataSet;
    std::vector<std::unique_ptr<Item>> m_items;
    QFormLayout *m_layout = nullptr;
    bool m_filtering = false;
    // What the data set had before the panel's test went on top.
    bool m_attached = false;
    bool m_savedFiltered = false;
    QString m_savedText;
    TDataSet::TFilterRecordEvent m_savedHandler;
};
