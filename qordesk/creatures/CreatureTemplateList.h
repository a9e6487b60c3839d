#pragma once

#include "qordesk/creatures/CreaturesGlobal.h"

#include <QString>
#include <QStringList>

class TDataSet;

// The racial templates of a creature: its Templates field holds one template name per line.
class QORDESK_CREATURES_EXPORT CreatureTemplateList
{
public:
    // The names of a Templates text, sorted; blank lines left out.
    static QStringList Names(const QString &templates);
    // Adds the name unless the list holds it, keeping the list sorted; false when nothing changed.
    static bool Add(QStringList &names, const QString &name);
    // The Templates text of the names: each line ended by CR LF.
    static QString Text(const QStringList &names);
    // Writes the names into the creature's Templates when they differ from it; true when written.
    static bool Store(TDataSet &creature, const QStringList &names);
};
