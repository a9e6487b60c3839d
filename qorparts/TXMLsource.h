#pragma once

#include "platform/db/TDataSet.h"
#include "qorparts/QorPartsGlobal.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

class TDBImage;
class TDataSource;
class TField;

// Turns the records of one data set into the system's XML interchange text, with the records of its
// child sources nested inside each record, so that a tree of sources exports a master record with all
// its detail records. There is no reader.
class QORPARTS_EXPORT TXMLsource : public QObject
{
    Q_OBJECT
public:
    explicit TXMLsource(QObject *owner = nullptr);
    ~TXMLsource() override;

    TDataSet *DataSet() const { return m_dataSet; }
    void SetDataSet(TDataSet *dataSet) { m_dataSet = dataSet; }
    // The source inside whose records this source's records are nested.
    TXMLsource *XMLmaster() const { return m_master; }
    void SetXMLmaster(TXMLsource *master);
    // The record's tag text; a source without one exports nothing.
    const QString &XMLtagName() const { return m_tagName; }
    void SetXMLtagName(const QString &tagName) { m_tagName = tagName; }
    // Names of the record's primary fields, separated by ";".
    const QString &XMLprimaryFields() const { return m_primaryFields; }
    void SetXMLprimaryFields(const QString &fieldNames) { m_primaryFields = fieldNames; }

    // The sources whose master is this one, in the order they were attached.
    const QList<TXMLsource *> &childList() const { return m_childList; }
    void addXMLchild(TXMLsource *child);
    void removeXMLchild(TXMLsource *child);
    // The data set's fields named in XMLprimaryFields, unknown names skipped.
    const QList<TField *> &primaryFieldList() const { return m_primaryFieldList; }
    void priFieldUpdate();

    // Appends the element "tag" holding one Table element per record: every record from the first
    // with all, else the current one. Always true; without a data set, output or tag name it writes
    // nothing.
    virtual bool dumpXML(const QString &tag, QStringList *output, bool all);

    // The whole document of this source: the declaration, then the records wrapped in the plural of
    // the tag name.
    QStringList document();
    // Writes document() as UTF-8 into the folder, named after the plural; the file's path, or empty
    // when it could not be written.
    QString saveDocument(const QString &folder);
    // The tag name in plural: "es" after a final "s" (either case), else "s".
    static QString pluralOf(const QString &tagName);
    // The text of a string value in the interchange text: line feeds become "<br>", carriage returns
    // go, and &, >, < and double quotes are written as entities.
    static QString escapeText(const QString &text);

    // Set by the export window before each export. Pictures of graphic fields are read through dbImage
    // bound to dbDataSource and written into the folder "xml" of the current directory as
    // "imgD_<tag>_<imageCount>.bmp"; without both no picture is written.
    static QString outputDir;
    static TDBImage *dbImage;
    static TDataSource *dbDataSource;
    static int imageCount;

private:
    void dumpRecord(QStringList &output);
    void dumpPicture(TField *field, QStringList &extraLines);

    QPointer<TDataSet> m_dataSet;
    TXMLsource *m_master = nullptr;
    QString m_tagName;
    QString m_primaryFields;
    QList<TXMLsource *> m_childList;
    QList<TField *> m_primaryFieldList;
};
