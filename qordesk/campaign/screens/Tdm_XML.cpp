/*
 * Builds the XML export sources as children of this object, one TXMLsource per row of the table
 * below, each given its data set, tag name and primary fields. A second pass links each source
 * that names a master to that master's source, looked up by name.
 */
#include "qordesk/campaign/screens/Tdm_XML.h"

#include "qordesk/core/data/TdbCreature.h"
#include "qordesk/core/data/TdmDb.h"
#include "qorparts/TXMLsource.h"

#include <QHash>

Tdm_XML::Tdm_XML(QObject *owner)
    : QObject(owner)
{
    setObjectName(QStringLiteral("dm_XML"));
    // Name is both the source's object name and the key that other rows give as master. An empty
    // master makes a top-level source. Primary fields come as one semicolon-separated string.
    struct Source
    {
        const char *name;
        TDataSet *dataSet;
        const char *master;
        const char *tagName;
        const char *primaryFields;
    };
    // When either data module is missing, every source is still made and linked, but none has a
    // data set.
    const bool ready = dmDb && dbCreature;
    // A creature's feats are its own feat rows (char_feats), not the feats its classes grant.
    const Source sources[] = {
        { "Skills", ready ? dmDb->tabSkills : nullptr, "", "Skill", "ID;Name" },
        { "Items", ready ? dmDb->tabItems : nullptr, "", "Item", "ID;Name" },
        { "Spells", ready ? dmDb->tabSpells : nullptr, "", "Spell", "ID;Name" },
        { "Creature", ready ? dmDb->tabBeing : nullptr, "CreatureList", "CreatureMain", "ID;Name" },
        { "Races", ready ? dmDb->tabRace : nullptr, "", "Race", "ID;Name" },
        { "Classes", ready ? dmDb->tabClasses : nullptr, "", "Class", "Name;Desc" },
        { "Feats", ready ? dmDb->tabFeats : nullptr, "", "Feat", "ID;Name" },
        { "Groups", ready ? dmDb->tabGroup : nullptr, "", "Group", "ID;Name" },
        { "CreatureList", ready ? dmDb->qryBeingsView : nullptr, "", "ListCreature", "ID;Name" },
        { "Adventures", ready ? dmDb->tabAdventure : nullptr, "", "Adventure", "ID;Name" },
        { "Maps", ready ? dmDb->tabMaps : nullptr, "Adventures", "Map", "Map_ID;Map" },
        { "MapLocations", ready ? dmDb->tabMapLoc : nullptr, "Maps", "Location", "ID;Name" },
        { "LocationItems", ready ? dmDb->tabMapItems : nullptr, "MapLocations", "Item", "ID;Name" },
        { "CreatureSkills", ready ? dmDb->tabCreat_Skills : nullptr, "Creature", "Skill", "Skill_ID;Skill" },
        { "CreatureAbilities", ready ? dbCreature->tabCreatAbilities : nullptr, "Creature", "Ability",
            "ClassID;Name" },
        { "CreatureFeats", ready ? dmDb->tabCreat_Feats : nullptr, "Creature", "Feat", "Feat_ID;FeatName" },
        { "CreatureItems", ready ? dmDb->tabItemInst : nullptr, "Creature", "Item", "ID;Name" },
        { "CreatureConditions", ready ? dmDb->tabBeingCond : nullptr, "Creature", "Condition", "ID;Name" },
    };
    // Linking waits for the second loop because a master can be listed after its detail: Creature
    // names CreatureList as its master, and CreatureList comes later in the table.
    QHash<QString, TXMLsource *> made;
    for (const Source &s : sources) {
        auto *source = new TXMLsource(this);
        source->setObjectName(QLatin1String(s.name));
        source->SetDataSet(s.dataSet);
        source->SetXMLtagName(QLatin1String(s.tagName));
        source->SetXMLprimaryFields(QLatin1String(s.primaryFields));
        made.insert(QLatin1String(s.name), source);
    }
    for (const Source &s : sources)
        if (*s.master)
            made.value(QLatin1String(s.name))->SetXMLmaster(made.value(QLatin1String(s.master)));
}
