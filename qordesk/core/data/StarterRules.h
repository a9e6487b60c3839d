#pragma once

#include "qordesk/core/CoreGlobal.h"

#include <QString>

class StarterData;

// The starter rules: the core rules as data (races, classes, skills, feats, spells, items, conditions, a
// bestiary and a sample adventure), one JSON file per table in the rules folder beside the schema folder,
// each in the starter data format (content/rules/README.md). They join the starter rows, so a new game
// database gets them in the same transaction and through the same inserts.
class QORDESK_CORE_EXPORT StarterRules
{
public:
    static const char *const folderName; // "rules", beside the schema folder

    // The rules folder that goes with `schemaFolder`.
    static QString folderBeside(const QString &schemaFolder);

    // Appends the tables of every *.json file of `folder`, in file-name order, to `starter`. A table that
    // `starter` (or an earlier file) already has gets the new rows appended when it lists the same fields.
    // A folder that does not exist adds nothing. Returns an error message naming the file, empty on success;
    // on an error `starter` is left as it was.
    static QString addTo(StarterData &starter, const QString &folder);
};
