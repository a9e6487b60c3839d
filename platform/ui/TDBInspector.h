#pragma once

#include "platform/ui/PlatformUiGlobal.h"

#include <QTableWidget>
#include <memory>

class TDataSource;
class TField;

// The fields of a data source's current record, one row each: the field's name, its kind and its value.
// It follows the cursor and every change of the record; it never changes a field. A memo shows its text
// on one line, a picture or other binary field only its size.
class PLATFORM_UI_EXPORT TDBInspector : public QTableWidget
{
    Q_OBJECT
public:
    explicit TDBInspector(QWidget *parent = nullptr);
    ~TDBInspector() override;

    TDataSource *DataSource() const;
    void SetDataSource(TDataSource *source);

    enum Column { colField, colType, colValue };

    // The kind of a field as shown: text, memo, integer, number, logical, date-time, graphic, binary.
    static QString TypeName(const TField &field);
    // The text shown for a field's value.
    static QString ShownValue(const TField &field);

private:
    class InspectorLink;
    // One row per field of the data set (none while it is closed), then the values.
    void rebuildRows();
    void showValues();

    std::unique_ptr<InspectorLink> m_link;
};
