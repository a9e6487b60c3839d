#pragma once

#include "qordesk/campaign/CampaignGlobal.h"

#include <QList>
#include <QString>
#include <QStringList>

// One field of a rule record in a conversion file: where its value is found. A positive line is a fixed
// line of the record (1 = the first), 0 a label searched for at the start of the record's lines, -1 the
// description (the record's remaining lines).
struct RuleImportField
{
    QStringList labels;
    QString field;
    int line = 0;
};

// One kind of text import: its conversion file, the rule table it fills and how a record is read.
struct QORDESK_CAMPAIGN_EXPORT RuleImportKind
{
    QString caption; // "Monsters"
    QString file;    // "import/monsters.conv", below the program's folder
    QString table;   // the rule table
    QString title;   // shown above the record under review
    bool multiLine = false; // a value may go on over the lines that follow it
    QList<RuleImportField> fields;

    // The five kinds, in the order the import window lists them.
    static const QList<RuleImportKind> &all();
    // Whether the line starts with one of the kind's labels (blanks before it allowed).
    bool startsWithLabel(const QString &line) const;
};
