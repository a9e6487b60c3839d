#pragma once

#include "platform/db/TableDescription.h"
#include "qorparts/QorPartsGlobal.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QIODevice;
class QLabel;
class QProgressBar;
class QSettings;
class TDatabase;

enum class TFieldUpdateError { fuFileNotFound, fuApply, fuRead, fuLoad, fuSave };

// How a table file is kept, told by its extension.
enum class TTableType { ttParadox, ttDBase, ttASCII };

// One field of the description: its name, type, size and precision.
struct TFieldItem
{
    QString Name;
    TFieldType FieldType = TFieldType::ftUnknown;
    quint16 Length = 0;
    quint8 Precision = 0;
    quint16 SubType = 0; // kept, but no text form stores it
};

class QORPARTS_EXPORT TFieldItems
{
public:
    TFieldItem &Add();
    void Clear() { m_items.clear(); }
    int Count() const { return int(m_items.size()); }
    TFieldItem &Items(int index) { return m_items[index]; }
    const TFieldItem &Items(int index) const { return m_items.at(index); }
    const QList<TFieldItem> &list() const { return m_items; }

private:
    QList<TFieldItem> m_items;
};

// Holds a description of a table's fields and brings a table into line with it: fields the description
// has and the table lacks are added, fields whose type, size or precision differ are changed, fields the
// table has beyond the description are left alone. The description can be read from a table and kept as
// text (the object text form, on a file, a stream or a socket, and an INI file).
//
// A table file is a database file holding one table named after the file, as the export images are
// ("<folder>/being.db" holds "being"). The program's own tables live together in one database and have
// no file of their own: ReadFromTable and ApplyToTable work on a table of an open database.
//
// Changing or adding fields rebuilds the table in one transaction: every row is kept, and when any step
// fails nothing has changed. Field names are matched ignoring case, as the database does.
// Every failure is reported through OnError only; each operation also returns whether it succeeded.
class QORPARTS_EXPORT TFieldUpdate : public QObject
{
    Q_OBJECT

public:
    using TOnProgress = std::function<void(QObject *sender, int Percent, const QString &FieldName)>;
    using TOnError = std::function<void(QObject *sender, TFieldUpdateError Error)>;

    explicit TFieldUpdate(QObject *owner = nullptr);
    ~TFieldUpdate() override;

    TFieldItems &Items() { return m_items; }
    const TFieldItems &Items() const { return m_items; }
    const QString &ReadFrom() const { return m_readFrom; }
    void SetReadFrom(const QString &tableFile) { m_readFrom = tableFile; }
    const TOnProgress &OnProgress() const { return m_onProgress; }
    void SetOnProgress(TOnProgress handler) { m_onProgress = std::move(handler); }
    const TOnError &OnError() const { return m_onError; }
    void SetOnError(TOnError handler) { m_onError = std::move(handler); }
    bool QuickStatus() const { return m_quickStatus; }
    void SetQuickStatus(bool quickStatus) { m_quickStatus = quickStatus; }
    QProgressBar *QuickProgress() const;
    void SetQuickProgress(QProgressBar *bar);
    QLabel *QuickLabel() const;
    void SetQuickLabel(QLabel *label);

    bool ReadFromFile(const QString &tableFile);
    bool ApplyToFile(const QString &tableFile);
    bool ReadFromTable(TDatabase &database, const QString &tableName);
    bool ApplyToTable(TDatabase &database, const QString &tableName);

    static TTableType GetTableType(const QString &tableFile);
    static QString FieldTypeToString(TFieldType type);
    static TFieldType StringToFieldType(const QString &name); // exact; any other text gives ftUnknown

    bool SaveToFile(const QString &fileName);
    bool LoadFromFile(const QString &fileName);
    bool SaveToStream(QIODevice &stream);
    bool LoadFromStream(QIODevice &stream);
    bool SaveToWinSock(QIODevice &socket, int timeoutMs);
    bool LoadFromWinSock(QIODevice &socket, int timeoutMs);
    bool SaveToIni(QSettings &ini);
    bool LoadFromIni(QSettings &ini);

protected:
    virtual void DoOnProgress(int percent, const QString &fieldName);
    virtual void DoOnError(TFieldUpdateError error);

private:
    bool fail(TFieldUpdateError error);
    void readDescription(TDatabase &database, const QString &tableName);
    void applyDescription(TDatabase &database, const QString &tableName);
    QByteArray objectText() const;
    bool takeObjectText(const QByteArray &text);

    TFieldItems m_items;
    QString m_readFrom;
    TOnProgress m_onProgress;
    TOnError m_onError;
    bool m_quickStatus = false;
    QPointer<QProgressBar> m_quickProgress;
    QPointer<QLabel> m_quickLabel;
};
