/*
 * Gives dragged records to creatures within one database transaction. A drag rule from "items" or
 * "itemInst" to "being" is accepted. The source table, the creature table and the instance table
 * are each opened on their own TTable. For each creature found, every source key that is still
 * found is either copied into a new instance row or moved by setting its owner field. A catalogue
 * item always takes the copy path and gets extra origin fields. The count of rows written is
 * returned, and an error before Commit leaves the transaction uncommitted.
 */
#include "qordesk/core/services/RecordTransfer.h"

#include "platform/db/EDatabaseError.h"
#include "platform/db/TDatabase.h"
#include "platform/db/TField.h"
#include "platform/db/TTable.h"
#include "qordesk/core/data/CopyFields.h"
#include "qordesk/core/data/DbEnsureEditable.h"
#include "qordesk/core/data/DbTransaction.h"
#include "qordesk/core/services/QORmanager.h"

namespace {

// The instance table is matched without case, while the catalogue must be exactly "items".
const QString instanceTable = QStringLiteral("itemInst");
const QString ownerField = QStringLiteral("OwnerCreatID");

bool isInstances(const QString &name)
{
    return name.compare(instanceTable, Qt::CaseInsensitive) == 0;
}

bool isCatalogue(const QString &name)
{
    return name == QLatin1String("items");
}

} // namespace

RecordTransfer::RecordTransfer(TDatabase *database, const DragCtrlDef &rule, NextId nextId)
    : m_database(database)
    , m_rule(rule)
    , m_nextId(std::move(nextId))
{
    // An empty nextId falls back to the program's shared "idBeing" counter, so new instances draw
    // from the same numbering as other records using that counter.
    if (!m_nextId)
        m_nextId = [] { return NextID(QStringLiteral("idBeing")); };
}

bool RecordTransfer::CanTransfer() const
{
    // Only item rows carry an owner; skills and the like are given on the creature's sheet.
    return m_rule.Dest == QLatin1String("being") && (isInstances(m_rule.Src) || isCatalogue(m_rule.Src));
}

QString RecordTransfer::Refusal() const
{
    return CanTransfer() ? QString()
                         : QStringLiteral("Records of \"%1\" cannot be given to a creature.").arg(m_rule.Src);
}

int RecordTransfer::Run(const QVariantList &sourceKeys, const QVariantList &destinationKeys, bool copy)
{
    if (!CanTransfer())
        throw EDatabaseError(Refusal());
    if (!m_database)
        throw EDatabaseError(QStringLiteral("No database is open."));
    // Both tables are checked before anything is opened, so a wrong rule fails with the missing
    // table's name rather than an open error.
    for (const QString &table : { m_rule.Src, m_rule.Dest }) {
        if (!m_database->TableExists(table))
            throw EDatabaseError(QStringLiteral("Table \"%1\" does not exist.").arg(table));
    }
    TTable source;
    source.SetDatabase(m_database);
    source.SetTableName(m_rule.Src);
    source.Open();
    if (!source.FindField(m_rule.SrcFields))
        throw EDatabaseError(
            QStringLiteral("Field \"%1\" not found in \"%2\".").arg(m_rule.SrcFields, m_rule.Src));
    TTable creatures;
    creatures.SetDatabase(m_database);
    creatures.SetTableName(m_rule.Dest);
    creatures.Open();
    TTable instances;
    instances.SetDatabase(m_database);
    instances.SetTableName(instanceTable);
    instances.Open();

    // A catalogue item is never moved: it becomes a new instance.
    const bool makeInstance = isCatalogue(m_rule.Src);
    // The catalogue is never moved, so a drop from "items" is forced into a copy whatever the
    // caller asked.
    copy = copy || makeInstance;
    int written = 0;
    DbTransaction transaction(m_database);
    // Creatures not found are skipped, but the ToMulti check below still runs. Without ToMulti
    // only the first destination key is tried, and when that creature is not found nothing is
    // written.
    for (const QVariant &creature : destinationKeys) {
        if (creatures.Locate(m_rule.Destfields, creature)) {
            for (const QVariant &key : sourceKeys) {
                if (!source.Locate(m_rule.SrcFields, key))
                    continue;
                if (copy) {
                    instances.Append();
                    // The colon-delimited list names ID and the owner field, the two fields set
                    // explicitly on the next lines.
                    CopyFields(&instances, &source, QStringLiteral(":ID:") + ownerField + u':');
                    instances.FieldByName(QStringLiteral("ID"))->SetAsInteger(m_nextId());
                    instances.FieldByName(ownerField)->SetAsVariant(creature);
                    // A new instance from the catalogue remembers the catalogue row's ID, name and
                    // cost, and starts with a quantity of 1.
                    if (makeInstance) {
                        instances.FieldByName(QStringLiteral("OriginItemID"))
                            ->SetAsVariant(source.FieldByName(QStringLiteral("ID"))->AsVariant());
                        instances.FieldByName(QStringLiteral("OrigName"))
                            ->SetAsVariant(source.FieldByName(QStringLiteral("Name"))->AsVariant());
                        instances.FieldByName(QStringLiteral("CostOrig"))
                            ->SetAsVariant(source.FieldByName(QStringLiteral("Cost"))->AsVariant());
                        instances.FieldByName(QStringLiteral("Qty"))->SetAsInteger(1);
                    }
                    instances.Post();
                } else {
                    DbEnsureEditable editable(&source);
                    source.FieldByName(ownerField)->SetAsVariant(creature);
                }
                // Each key given to each found creature counts once. For example, 2 keys found and
                // 3 found creatures with ToMulti make 6.
                ++written;
            }
        }
        if (!m_rule.ToMulti)
            break;
    }
    transaction.Commit();
    return written;
}
