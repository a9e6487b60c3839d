/*
 * Turns the rows of a creature table (name, race, subrace, classes and quantity) into creatures.
 * Check validates the rows' quantities against a limit, and HeaderText writes one text header per
 * creature. Create hands those headers to the rule script addCreatures inside a database
 * transaction. Rows whose race is no longer in the race table are left out and named in the
 * outcome's message. The number of creatures made is the change in the being table's row count.
 */
#include "qordesk/encounters/CreatureRows.h"

#include "platform/db/TField.h"
#include "platform/db/TQuery.h"
#include "qordesk/core/data/DbTransaction.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/script/ScriptHost.h"
#include "qordesk/core/services/QORmanager.h"
#include "qordesk/creatures/DefaultClassLevel.h"

#include <QRegularExpression>
#include <QHash>
#include <QStringList>

#include <algorithm>
#include <limits>

namespace {

// A whole number, 0 or more (blanks around it allowed), or -1.
// The whole number a quantity cell holds, -1 for none; a number too large for one is the largest.
int quantityOf(const QString &text)
{
    // Accepts " +12 " as 12, while "-3", "1.5" and "" give -1.
    static const QRegularExpression whole(QStringLiteral(R"(^\s*\+?(\d+)\s*$)"));
    const QRegularExpressionMatch match = whole.match(text);
    if (!match.hasMatch())
        return -1;
    bool fits = false;
    const int quantity = match.captured(1).toInt(&fits);
    // A run of digits too long for an int yields the int maximum.
    return fits ? quantity : std::numeric_limits<int>::max();
}

QString beforeComma(const QString &text)
{
    // For "Goblin, warrior" this gives "Goblin", and text without a comma is returned whole.
    const qsizetype comma = text.indexOf(u',');
    return comma < 0 ? text : text.left(comma);
}

int creatureCount(TdmDb &db)
{
    TQuery query;
    query.SetDatabase(db.db);
    query.SetSQL(QStringLiteral("select count(*) from being"));
    query.Open();
    // Reads the count from the first column of the single result row.
    return query.Fields().at(0)->AsInteger();
}

} // namespace

QString CreatureRows::AutomaticName()
{
    return QStringLiteral("(race and number)");
}

QString CreatureRows::HeaderText(const QList<CreatureRow> &rows)
{
    QString result;
    int counter = 0;
    // The counter runs across all rows. A first row of 2 creatures numbers them (1) and (2), and a
    // second row of 2 continues with (3) and (4).
    for (const CreatureRow &row : rows) {
        const int quantity = qMax(0, quantityOf(row.quantity));
        for (int made = 0; made < quantity; ++made) {
            ++counter;
            QString name;
            // A row named with the automatic name takes its race up to the first comma. So race
            // "Goblin, warrior" with quantity 2 gives "Goblin (1), male Goblin, warrior ".
            if (row.name.toLower() == AutomaticName())
                name = beforeComma(row.race);
            else if (quantity > 1)
                name = beforeComma(row.name);
            else
                name = row.name;
            if (row.name.toLower() == AutomaticName() || quantity > 1)
                name = QStringLiteral("%1 (%2)").arg(name.trimmed()).arg(counter);
            QString header = name + QStringLiteral(", male ") + row.race + u' ';
            if (!row.subRace.trimmed().isEmpty())
                header += u'(' + row.subRace + QStringLiteral(") ");
            if (!row.classes.trimmed().isEmpty())
                header += row.classes;
            // The headers are separated by a line of dashes.
            if (!result.isEmpty())
                result += QStringLiteral("\n---------\n");
            result += header;
        }
    }
    return result;
}

QList<qsizetype> CreatureRows::RowsWithoutRace(TdmDb &db, const QList<CreatureRow> &rows)
{
    // By name, as the creature import finds the race of each header.
    const QHash<QString, bool> races = DefaultClassLevel::RacesByName(db.db);
    QList<qsizetype> missing;
    for (qsizetype i = 0; i < rows.size(); ++i)
        if (quantityOf(rows.at(i).quantity) > 0 && !races.contains(rows.at(i).race.toCaseFolded()))
            missing.append(i);
    return missing;
}

QString CreatureRows::Check(const QList<CreatureRow> &rows, const QList<qsizetype> &leftOut)
{
    if (rows.isEmpty())
        return QStringLiteral("You need to add entries first");
    // The total is a 64-bit sum, so many rows near the limit cannot overflow it.
    qint64 creatures = 0;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const CreatureRow &row = rows.at(i);
        const int quantity = quantityOf(row.quantity);
        if (quantity < 0)
            return QStringLiteral(
                "Row %1: the number of creatures \"%2\" is not a whole number of 0 or more.")
                .arg(i + 1)
                .arg(row.quantity);
        // A row for no creature is passed over; its race is not needed.
        if (quantity == 0 || leftOut.contains(i))
            continue;
        if (quantity > mostCreatures)
            return QStringLiteral("Row %1 asks for %2 creatures; at most %3 are made at once.")
                .arg(i + 1)
                .arg(row.quantity.trimmed().left(20))
                .arg(mostCreatures);
        creatures += quantity;
    }
    // When rows were left out, a total of zero is accepted here, and Create reports the left-out
    // rows instead.
    if (creatures == 0 && leftOut.isEmpty())
        return QStringLiteral("Every row asks for 0 creatures: there is nothing to make.");
    if (creatures > mostCreatures)
        return QStringLiteral("The rows ask for %1 creatures; at most %2 are made at once.")
            .arg(creatures)
            .arg(mostCreatures);
    return QString();
}

CreatureRows::Outcome CreatureRows::Create(TdmDb &db, const QList<CreatureRow> &rows, int status, int party)
{
    const QList<qsizetype> missing = RowsWithoutRace(db, rows);
    Outcome outcome;
    outcome.message = Check(rows, missing);
    if (!outcome.message.isEmpty())
        return outcome;
    QList<CreatureRow> kept = rows;
    QStringList leftOut;
    // A left-out row gets quantity "0", so HeaderText writes no header for it.
    for (const qsizetype i : missing) {
        kept[i].quantity = QStringLiteral("0");
        leftOut.append(QStringLiteral("Row %1: the race \"%2\" is no longer in the race table.")
                           .arg(i + 1)
                           .arg(rows.at(i).race));
    }
    // A creature of a race whose hit dice come from class levels alone would have none without a class: it
    // is made a 1st-level warrior, as the d20 rules give such races' own creatures (a goblin, an orc).
    const QHash<QString, bool> races = DefaultClassLevel::RacesByName(db.db);
    for (CreatureRow &row : kept)
        if (row.classes.trimmed().isEmpty() && races.value(row.race.toCaseFolded()))
            row.classes = DefaultClassLevel::Classes();
    const QString leftOutMessage = leftOut.isEmpty()
        ? QString()
        : QStringLiteral("Not made:\n") + leftOut.join(u'\n');
    // When every row with creatures was left out, only the list of left-out rows is returned and
    // the script never runs.
    const bool anyKept = std::any_of(kept.cbegin(), kept.cend(),
        [](const CreatureRow &row) { return quantityOf(row.quantity) > 0; });
    if (!anyKept) {
        outcome.message = leftOutMessage;
        return outcome;
    }
    if (!manager || !scriptHost) {
        outcome.message = QStringLiteral("The rule scripts are not ready.");
        return outcome;
    }
    // The status is clamped to 0 through 3, and any party other than 10 or 11 becomes 0.
    manager->SetOption(QStringLiteral("OptDefaultEncounterStatus"), qBound(0, status, 3));
    manager->SetOption(QStringLiteral("OptDefaultEncounterParty"), party == 10 || party == 11 ? party : 0);
    const int before = creatureCount(db);
    // The script reads the headers from externString.
    scriptHost->Variables().SetExternString(HeaderText(kept));
    DbTransaction transaction(db.db);
    // A failing script rolls back the transaction, so none of its creatures is kept.
    if (!manager->RunScript(QStringLiteral("addCreatures( externString )"))) {
        transaction.Rollback();
        outcome.message = QStringLiteral("The creatures could not be made; none was kept.");
        return outcome;
    }
    transaction.Commit();
    // The count taken before the script and the count after it give the number made.
    outcome.made = creatureCount(db) - before;
    if (outcome.made == 0) {
        outcome.message = QStringLiteral("No creature was made.");
        return outcome;
    }
    outcome.message = leftOutMessage;
    // The encounter list is asked to refresh only after creatures were made.
    manager->RequestRefresh(QStringLiteral("EncounterList"), false);
    return outcome;
}
