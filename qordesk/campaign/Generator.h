#pragma once

#include "qordesk/campaign/CampaignGlobal.h"
#include "qordesk/campaign/GenLine.h"
#include "qordesk/campaign/RandomSource.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class GenResult;

// A database generator table, parsed from its Data memo: one line per outcome, "chance:count:name:desc",
// where a chance of "+" joins the line to the one before it.
class QORDESK_CAMPAIGN_EXPORT Generator
{
public:
    // Rolls a count text ("1", "1d4", "2d6+1").
    using DiceRoll = std::function<int(const QString &diceText)>;

    explicit Generator(const QString &name = QString());

    const QString &Name() const { return Name_; }
    qint64 Total() const { return Total_; }
    const QList<GenLine> &Lines() const { return Lines_; }
    // What the last Parse found wrong in the memo (chances below zero), each naming its line.
    const QStringList &Problems() const { return Problems_; }

    // Replaces the lines by those of a Data memo (lines split at CR LF or LF).
    void Parse(const QString &data);
    // Appends the line a roll from 1 to Total chooses, its count rolled, and the lines joined to it, their
    // counts read as whole numbers. Nothing is appended for an empty table or a total of 0 or less.
    void Roll(GenResult &result, const RandomSource &random, const DiceRoll &dice) const;

    // The leading whole number of a text (optional sign and digits; 0 without them), kept within a billion
    // either way so that sums cannot overflow.
    static qint64 LeadingNumber(const QString &text);
    // Why a line's chance takes rolls away ("the chance ... is below zero, ..."); empty for a sound one.
    static QString ChanceProblem(const QString &chance, const QString &name);

private:
    QString Name_;
    qint64 Total_ = 0;
    QList<GenLine> Lines_;
    QStringList Problems_;
};
