#pragma once

#include "platform/db/TDataSource.h"
#include "platform/ui/TtsGrid.h"
#include "qorparts/QorPartsGlobal.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <memory>

class QPlainTextEdit;
class TField;

// A plain grid the program fills itself, which can be tied to a memo field of a data source through
// a hidden memo that holds the field's lines.
class QORPARTS_EXPORT QorTemplGrid : public TtsGrid
{
    Q_OBJECT
public:
    // The hidden memo helper of one grid. Every live helper is listed, in creation order.
    class QORPARTS_EXPORT TemplVariables
    {
    public:
        explicit TemplVariables(QorTemplGrid *owner);
        TemplVariables(const TemplVariables &) = delete;
        TemplVariables &operator=(const TemplVariables &) = delete;
        ~TemplVariables();

        TField *memoField = nullptr;
        QPlainTextEdit *memo; // hidden, no word wrap; owned by the grid
        QorTemplGrid *owner;

        static QList<TemplVariables *> instances;
    };

    explicit QorTemplGrid(QWidget *parent = nullptr);
    ~QorTemplGrid() override;

    TDataSource *DataSource() const { return m_dataSource; }
    void SetDataSource(TDataSource *dataSource);
    const QString &Field() const { return m_field; }
    void SetField(const QString &fieldName) { m_field = fieldName; }
    // Kept for the program; the grid does nothing with them.
    const QString &FieldType() const { return m_fieldType; }
    void SetFieldType(const QString &fieldType) { m_fieldType = fieldType; }
    bool ForceReload() const { return m_forceReload; }
    void SetForceReload(bool on) { m_forceReload = on; }

    TemplVariables &variables() { return *m_variables; }

    // Ties the helper to the memo field named Field of the data source's data set, if there is one.
    void reInit();
    void Loaded() override;

private:
    QPointer<TDataSource> m_dataSource;
    QString m_field;
    QString m_fieldType;
    bool m_forceReload = false;
    std::unique_ptr<TemplVariables> m_variables;
};
