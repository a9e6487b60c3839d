#pragma once

#include "qordesk/core/CoreGlobal.h"
#include "qordesk/core/records/ModifierLine.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <exception>
#include <optional>

class TDataSet;

// Rebuilds the inherited lines of "Modifiers" memos from the records they come from: a creature's
// equipped items, its races, its active conditions, its feats and its special abilities; an item a
// creature carries from its catalogue item. The rule scripts compute with the sources themselves; the
// inherited lines show the game master where a creature's modifiers come from.
class QORDESK_CORE_EXPORT ModifierCollector
{
public:
    // Rebuilds the lines of the owner kind ("BEING" or "ITEMINST") whose categories the selector names,
    // for the current row of its row set or, with allRows, for every row. The owner's memo is written
    // through ownerData (the creature data set for "BEING").
    void Collect(const QString &ownerKind, bool allRows, const QString &selector, TDataSet *ownerData);

    // The category of the lines an item a creature carries has of its own.
    static constexpr int CarriedItemCategory = 2;
    // The category of a catalogue item's lines; a carried item's copy of one stands for the catalogue's.
    static constexpr int CatalogueItemCategory = 7;

    // The modifier categories by CatId, read once.
    const QHash<int, QString> &Categories();

    // Tells the game master that the lines of some records were left as they were because a source
    // failed (nothing when there are none).
    static void ReportUnrebuilt(int records, const QString &failure);
    // The message of an error met while reading a source.
    static QString FailureText(const std::exception &error);

private:
    // The owner's lines that the selector does not name.
    QStringList keptLines(const QString &text, const QString &selector, bool mapDetailCategories);
    void collectRows(
        TDataSet &rows, bool creature, bool allRows, const QString &selector, TDataSet *ownerData);
    // The lines the creature inherits from the sources the selector names; none when a source could not
    // be read (`failure` says why).
    std::optional<QStringList> creatureSourceLines(int ownerId, const QString &selector, QString &failure);
    void collectItemInstance(TDataSet &item);
    // A catalogue item as the collection reads it.
    struct CatalogueItem
    {
        bool found = false;
        QString lines;
        QList<ModifierLine> modifiers;
    };
    // The catalogue item with this ID; none when the catalogue cannot be read.
    std::optional<CatalogueItem> catalogueItem(const QVariant &itemId);

    QHash<int, QString> m_categories;
    bool m_categoriesRead = false;
    // Catalogue items by ID, kept while the catalogue table's write counter stands: every pass
    // asks for each item the creature carries.
    QHash<qint64, CatalogueItem> m_catalogueItems;
    quint64 m_catalogueChangeCount = 0;
    // The script text that hands the creature's lines to its script record, for the lines last handed.
    QString m_handedLines;
    QString m_handingScript;
};
