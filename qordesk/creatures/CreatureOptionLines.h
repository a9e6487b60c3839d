#pragma once

#include "qordesk/creatures/CreaturesGlobal.h"

#include <QList>
#include <QString>
#include <QStringList>

// One option the rule scripts keep for a creature, as the option window lists it.
struct CreatureOption
{
    QString variable;  // the script variable, as the scripts named it
    QString option;    // the caption shown
    QString choice;    // the choice shown, and what the user chose
    QString varType;   // "B" yes/no, "N" a number, empty for anything else
    QString initValue; // the choice as last loaded or written
    int most = -1;     // the largest number the rules allow the choice; -1 when they set none
};

// The per-creature options of the rule scripts: the "name=value" lines of g_getCreatureOptions read
// into options, and the changed choices written back as one script text.
class QORDESK_CREATURES_EXPORT CreatureOptionLines
{
public:
    // One option per line that is not blank. A line is split at its first "="; name and value are
    // trimmed. The caption is the name without its first five characters, trimmed; a "B_" or "N_" then
    // gives the type and is removed too.
    static QList<CreatureOption> Parse(const QString &text);
    // A yes/no value is "No" when it starts with f, n or 0 (any case), "Yes" otherwise.
    static QString ShownChoice(const QString &varType, const QString &value);
    // The largest choice of each number option, as the rule scripts give it for the current creature
    // (Power Attack: its base attack bonus); a rule library without the entry sets none.
    static void TakeLimits(QList<CreatureOption> &options);
    // The drop-down entries of a choice of that type: a number from 0 to the option's most, or to 4 when
    // the rules set none.
    static QStringList Choices(const QString &varType, int most = -1);

    struct Written
    {
        QString script;      // empty when nothing changed
        QStringList refused; // captions of number options whose choice is no number
    };
    // The script that sets every changed choice on the creature and recalculates its modifiers; each
    // written option takes its choice as the new starting value. A number option whose choice is not a
    // number is refused and shows its starting value again; a choice of any other type is written as a
    // number when it is one and as a string otherwise, so a typed text never becomes code. A number past
    // the option's most is written, and shown, as the most.
    static Written WriteScript(QList<CreatureOption> &options, int creatureId);
};
