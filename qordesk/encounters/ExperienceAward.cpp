#include "qordesk/encounters/ExperienceAward.h"

#include "platform/db/TField.h"
#include "platform/db/TQuery.h"
#include "qordesk/core/data/DbTransaction.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/script/LeadingInteger.h"
#include "qordesk/core/services/QORmanager.h"

#include <QRegularExpression>

#include <array>
#include <cmath>

namespace {

// A decimal as a standard text-to-number conversion reads it: the leading number, 0 when there is none.
double leadingDecimal(const QString &text)
{
    static const QRegularExpression number(QStringLiteral(R"(^\s*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?)"));
    const QRegularExpressionMatch match = number.match(text);
    return match.hasMatch() ? match.captured(0).trimmed().toDouble() : 0.0;
}

// The opponents that count as defeated: those marked so, and those still marked active that are dead (at
// -10 hit points or below, or with an active "Dead" condition), so that a killed creature is paid for
// without the game master setting its status by hand.
const QString defeatedOpponents = QStringLiteral(
    "(PlayerEncounter <> 10) and ((InEncounter = 2) or ((InEncounter = 1) and ((Hp <= -10) or exists "
    "(select 1 from beingConditions c where c.BeingID = Being.ID and c.Active <> 0 and lower(c.Name) = 'dead'))))");

} // namespace

double XPTable::Lookup(double cr, int partyLevel)
{
    static const auto table = [] {
        std::array<std::array<int, 20>, 20> entries {};
        for (int r = 0; r < 20; ++r)
            for (int c = 0; c < 20; ++c)
                entries[r][c] = (c + 1) * 1000 / (3 * (r + 1));
        return entries;
    }();
    if (!(cr >= 3.0)) // below 3, and a CR that is no number
        cr = 3.0;
    const int column = cr >= 19.0 ? 19 : static_cast<int>(cr);
    const int row = qBound(0, partyLevel, 19);
    return table[row][column];
}

double ExperienceAward::RuleValue(double cr, int partyLevel)
{
    if (manager) {
        const QVariant value = manager->EvaluateExpression(
            QStringLiteral("typeof g_experienceAward === \"function\" ? g_experienceAward(%1, %2) : null")
                .arg(QString::number(cr, 'g', 17))
                .arg(partyLevel));
        bool number = false;
        const double award = value.toDouble(&number);
        if (value.isValid() && !value.isNull() && number && std::isfinite(award))
            return award;
    }
    return XPTable::Lookup(cr, partyLevel);
}

ExperienceShare ExperienceAward::Calculate(
    TdmDb &db, const QString &bonus, const QString &multiplier, const Valuer &value)
{
    ExperienceShare share;
    TQuery query;
    query.SetDatabase(db.db);
    // A player's measure is his CR; a character without one counts at his level.
    query.SetSQL(QStringLiteral("select CR, Level from Being where (InEncounter > 0) and (PlayerEncounter = 10)"));
    query.Open();
    double crSum = 0;
    for (query.First(); !query.Eof(); query.Next()) {
        ++share.players;
        const double cr = query.FieldByName(QStringLiteral("CR"))->AsFloat();
        crSum += cr > 0 ? cr : query.FieldByName(QStringLiteral("Level"))->AsFloat();
    }
    // Without players there is nobody to share with: the level and the share stay 0.
    if (share.players > 0)
        share.partyLevel = static_cast<int>(crSum / share.players);

    query.Close();
    query.SetSQL(QStringLiteral("select CR from Being where ") + defeatedOpponents);
    query.Open();
    for (query.First(); !query.Eof(); query.Next())
        share.total += value(query.FieldByName(QStringLiteral("CR"))->AsFloat(), share.partyLevel);

    if (share.players > 0) {
        const double perMember
            = leadingDecimal(multiplier) * (leadingInteger(bonus) + share.total) / share.players;
        share.perMember = std::isfinite(perMember) && std::abs(perMember) < 2e9 ? static_cast<int>(perMember) : 0;
    }
    return share;
}

ExperienceAward::Outcome ExperienceAward::Apply(TdmDb &db, const QString &award)
{
    Outcome outcome;
    const int amount = leadingInteger(award);
    if (amount <= 0) {
        outcome.refusal = QStringLiteral("The award per member must be a whole number above 0.");
        return outcome;
    }
    {
        DbTransaction transaction(db.db);
        db.ExecSQL(QStringLiteral("Update Being set XP = COALESCE(XP, 0) + :award "
                                  "where (InEncounter > 0) and (PlayerEncounter = 10)"),
            { { QStringLiteral("award"), amount } });
        outcome.paid = db.qryGen->RowsAffected();
        if (outcome.paid == 0) {
            transaction.Rollback();
            outcome.refusal = QStringLiteral("There are no players in the encounter to award.");
            return outcome;
        }
        db.ExecSQL(QStringLiteral("Update Being set InEncounter = 3 where ") + defeatedOpponents);
        outcome.processed = db.qryGen->RowsAffected();
        transaction.Commit();
    }
    if (manager)
        manager->RequestRefresh(QStringLiteral("EncounterList"), false);
    return outcome;
}
