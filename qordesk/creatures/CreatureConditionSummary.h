#pragma once

#include "qordesk/creatures/CreaturesGlobal.h"

#include <QString>
#include <QStringList>

class TDataSet;

// The summary texts of a creature that the rule scripts read: its skill ranks, its feats and its active
// conditions, and the statements of the active conditions' expressions.
class QORDESK_CREATURES_EXPORT CreatureConditionSummary
{
public:
    QString skills;         // V_skills, ":12=4:31=2:"
    QString feats;          // V_feats, ":7:9:"
    QString conditions;     // V_conditions, ":Blinded:Prone:"
    QStringList statements; // sorted

    // Reads the creature's skill, feat and condition rows from their first to their end; each data set
    // ends at its end.
    static CreatureConditionSummary Read(TDataSet &skills, TDataSet &feats, TDataSet &conditions);

    // The statements of an expression: cut at the first ";" or line feed, whichever comes first, each
    // piece trimmed, empty pieces left out.
    static QStringList SplitStatements(const QString &expression);

    // Stores the three texts as the script variables V_skills, V_feats and V_conditions.
    void Store() const;
};
