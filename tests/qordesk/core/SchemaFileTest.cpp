/*
 * Checks the shipped schema file against gameTables, a hand-written row for each game table. Each
 * row packs its expectations into short strings. The test cuts them with split and compares names
 * with sameFields; field types go through expectType. Each item is then looked up in the loaded
 * SchemaFile. Further tests pin the creature table's field count and the counters kept in the
 * configuration record. Each test loads the file afresh through shippedSchema, so no SchemaFile is
 * shared between tests.
 */
#include "qordesk/core/data/SchemaFile.h"

#include "TestFolders.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <gtest/gtest.h>

// The shipped schema against the game's table list: every table with its key, its indexes, the
// counters that fill its keys and its fields (typed where the list gives a type).
namespace {

// Every member is a plain C string. An empty one means that part of the table goes unchecked: no
// primary key, index, counter or field is looked for.
struct GameTable
{
    const char *name;
    const char *primary;  // ";"-separated primary key, empty when the list names none
    const char *indexes;  // blank-separated "name=fields", "=fields" for an unnamed ordering index and
                          // "name=" for a named index whose fields are not given; "~" marks case-insensitive
    const char *counters; // blank-separated "field=counter"
    const char *fields;   // ","-separated "name:type" or a bare name where only the name is given; types:
                          // i integer, si small integer, f float, l logical, dt date-time, g graphic,
                          // tN text N, mN memo N, bN blob N
};

// Rows decode like this, taking being as the example. "o_InEncounter=InEncounter~" asks for an
// index named o_InEncounter on InEncounter that ignores case. "ID=idBeing" says the idBeing
// counter fills the integer ID, and "Name:t50" asks for a text field of size 50. One counter may
// fill keys of several tables, as idBeing does for being, itemInst, adventure and more. One field
// may take two counters, as itemmaps' ID takes idMapItem and idBeing. The rows name 13 distinct
// counters.
const GameTable gameTables[] = {
    { "being", "ID",
        "o_InEncounter=InEncounter~ group=group_id~ map=Id_map~ adventure=Id_adventure~ race=race_id~",
        "ID=idBeing",
        "ID:i,Name:t50,status:t50,UserID:t10,LastUpdate:dt,Notes:m20,Gender:t1,Alignment:t2,"
        "Deity:t20,AgeCategory:i,IsPureCharacter:l,PlayerID:f,race_id:i,SubRace:t20,Templates:m1,"
        "Race_Adv:i,Race_HD:t10,ClassDesc:t50,Class_HD:t40,hd:t50,Level:i,LevelEarned:i,"
        "ReCalcLevel:t1,Xp:i,Xp_penalty:i,CR:f,Str:i,Str_base:i,Str_mod:i,Str_roll:i,Dex:i,"
        "Dex_base:i,Dex_mod:i,Dex_roll:i,Con:i,Con_base:i,Con_mod:i,Con_roll:i,Intel:i,Intel_base:i,"
        "Intel_mod:i,Intel_roll:i,Wis:i,Wis_base:i,Wis_mod:i,Wis_roll:i,Cha:i,Cha_base:i,Cha_mod:i,"
        "Cha_roll:i,Ability_pts_orig:i,Ability_pts_earned:i,Ability_pts_total:i,Hp:i,Hp_base:i,"
        "Hp_damage:i,Hp_subdual:i,HP_resist:i,HP_resist_magic:i,Dying:l,AC:i,ac_base:i,FlatFooted:i,"
        "Dodge:i,Can_Dodge:l,Defending:l,Fort:i,Fort_base:i,Ref:i,Ref_base:i,Will:i,Will_base:i,"
        "Saves:i,Checks:i,BAB_Num:i,Melee:i,Melee_Base:i,Melee_Normal:i,Melee_OffHand:i,Melee_1:i,"
        "Melee_2:i,Melee_3:i,Melee_4:i,Fight_Style:i,AttackSelected:i,PriHand_item:i,OffHand_item:i,"
        "AOOcount:i,AOOvulnerable:i,size:t50,Speed_base:i,Speed:i,loc_x:f,loc_y:f,loc_z:f,Moved:l,"
        "Stepped:l,Init_Order:i,Init_Result:i,Init_mod:i,Init_Roll:i,Init_ToDo:i,Init_Surprise:i,"
        "Activ:i,Action_pri:t40,Action_sec:t40,Action_time:i,ActionNumPri:i,ActionNumSec:i,"
        "Can_Act:l,Can_ActFull:l,Can_ActPartial:l,Can_Defend:l,Target_x:f,Target_y:f,"
        "Target_type:t10,Target_id:i,Target_range:f,Target_desc:t40,group_id:i,Id_adventure:i,"
        "Id_map:i,InEncounter:i,PlayerEncounter:i,Skill_pts_earned:i,Skill_pts_total:i,"
        "Skill_pts_inherent:i,Feats_earned:i,Feats_spent:i,Gold:f,Gold_Stored:f,ItemsWt:f,"
        "ItemsValue:f,Vars:m20,VarsBlob:b2,Modifiers:m1,Mods_personal:m2,Mods_items:m2,Mods_temp:m2,"
        "SpellEffects:m1,StatBlock:m10,SpellSummary:m10,CondSummary:m200,Languages:m10" },
    { "character", "", "=ID", "", "" },
    { "char_classes", "being_id;Class_ID", "", "",
        "being_id:i,Class_ID:t50,Level:i,level_base:i,hp_rolls_base:t50,can_advance:l,"
        "AttackColumn:i,Skill_pts_spent:i,Skill_pts_earned:i,SubClasses:t80,ClassDesc:t50,Vars:m1" },
    { "char_skills", "", "=Creat_id;skill_id;SubType", "",
        "Creat_id:i,skill_id:i,Ranks:i,Ranks_Inherent:i,SubType:t20,FullBonus:i,RanksFull:f,"
        "From:t15,ClassSpending:m1,Userid:t10,Mods:m1" },
    // A feat's subject holds 50 characters ("Perform (string instruments)"), here and in the kinds' and
    // classes' feats.
    { "char_feats", "", "=char_id;feat_id;SubType", "",
        "char_id:i,feat_id:i,SubType:t50,RepeatNo:si,Active:l,AcType:t2,From:t10,Include:l,"
        "UserID:t10,Modifiers:m1" },
    { "char_Abilities", "", "=BeingID", "",
        "BeingID:i,Ab_ID:i,From:t15,FromSub:t15,ClassID,ClassLevel,ActionType" },
    { "char_RaceAbilities", "", "", "", "BeingID" },
    { "beingConditions", "", "=BeingID =BeingID;Src;SrcID;Expiry", "SrcID=idCondition",
        "BeingID:i,Src:t20,SrcID:i,Expiry:dt,Active:l,Name:t30,Desc:m3,Vars:m2,Expression:m3,"
        "Trigger:l,DeleteOnExpire:l,RoundsLeft:f,Duration:t20,Modifiers:m2,UserID:t10,ExpireTime:dt" },
    { "creat_attacks", "", "=IDbeing", "ID=idItem", "ID,IDbeing,Desc,Style,ShieldID" },
    { "creat_attacks_weap", "", "=BeingID;AttackID", "",
        "BeingID:i,AttackID:i,WeaponID:i,OffHand:l,Damage:t25,Reach:i,Expr:t10,Desc:t20,"
        "MeleeDesc:t20,NumRepeat:i,WeapType:t15,CritRange:i,CritMult:t9,Melee:t20,Modifiers:m1,"
        "UserID:t10,Effects:m1,SizeMod:i" },
    { "creat_spell_class", "", "=Creat_id;Class_ID", "",
        "Creat_id,Class_ID,Class_Level,LevelAdjust,SpellClasses:t80,Memoriz_0,Memoriz_1,Memoriz_2,Memoriz_3,"
        "Memoriz_4,Memoriz_5,Memoriz_6,Memoriz_7,Memoriz_8,Memoriz_9,Avail_0,Avail_1,Avail_2,"
        "Avail_3,Avail_4,Avail_5,Avail_6,Avail_7,Avail_8,Avail_9" },
    { "spells_known", "", "=Creat_id;Class_ID;Level;Spell_id", "",
        "Creat_id:i,Class_ID:t50,Level:i,Spell_id:i,Num:i,UserID:t10,CasterLevel:i" },
    { "spell_use", "", "=Creat_id;Class_ID;Spell_id;Use_id", "Use_ID=idSpellUse",
        "Creat_id,Class_ID,Spell_id,Use_ID,Level_caster,Level_Slot,Used,Feats" },
    { "itemInst", "", "o_creature= =OwnerCreatID =ID", "ID=idBeing",
        "ID,OwnerCreatID,OriginItemID,Name,TypeItem,SubType,isActive,Qty,IsWeapon,weight,Cost,"
        "CostOrig,Desc,Vars,Modifiers,SpellEffects,NumRepeat,isMagic" },
    { "creat_template", "", "=ID;CreatID;Template", "", "" },
    { "modifiers", "ID", "o_cat=CatId;OwnerID;Attribute;Rank~", "",
        "ID:i,CatId:i,OwnerID:i,Attribute:t30,Rank:i,Value:t30,ActiveExpr:m10,AdjustType:t10,"
        "Include:l,Reason:t25,Stacks:l,ValueExpr:m2,EffectType:t10,ModType:t15,ModExp:m2" },
    { "Modifier_Inst", "", "=OwnerID;MiscID;ModID", "",
        "OwnerID:i,ModID:i,MiscID:i,Expires:l,Expiry:dt,Value:t15,Include:l,TimeChecks:l,"
        "TimeCheck:dt,InUse:l,ItemID:i,MiscID2:i,ModExp:m2" },
    { "modifier_type", "", "=Name", "", "Name,CatId,SrcId,Desc,DescField,SrcField,Modifiers" },
    { "tmpModifiers", "", "", "",
        "ID,CatId,OwnerID,Attribute,Rank,Value,ActiveExpr,AdjustType,Include,Inherited,Reason,"
        "Stacks,ValueExpr,EffectType,ModType,ModExp" },
    { "config", "", "", "",
        "CurrentCreature,CurrentAdventure,CurrentMap,DefaultMap,CurrentDM,CurrItemType,ItemFilter,"
        "CurrTime,RoundNo,OptInGame,OptDefaultEncounterStatus,OptDefaultEncounterParty,"
        "DefaultSource,GenerateType,GenerateTable,GeneratePurpose,ProxyInUse,ProxyHost,ProxyPort,"
        "Netwrk_Player,Netwrk_Server,Netwrk_Address,Netwrk_Port,Netwrk_Active,idBeing,idRace,idFeat,"
        "idSkill,idSpell,idCondition,idClassMisc,idItem,idMapItem,idAbilities,idEncyc,idRaceItem,"
        "idSpellUse,IdItemtype" },
    { "adventure", "", "=ID =Name", "ID=idBeing",
        "ID,Name,CurrentMap,DefaultGroup,DefaultMap,Introduction,Credits,Preparation,Background,"
        "Synopsis,Hooks,Encounters,Development,Conclusion" },
    { "maps", "", "=Adv_ID =Adv_ID;Map_ID =map", "Map_ID=idBeing",
        "Map_ID,Adv_ID,map,Bitmap,IsBMP,OtherMap,LabelColor,PlayerNotes,DMnotes,scale,x_start,"
        "y_start,x_end,y_end,width,height" },
    { "map_loc", "", "=MapID;Name =ID", "ID=idBeing",
        "ID,MapID,Name,Loc_x,Loc_y,Loc_z,PlayerNotes,DMnotes,LogNotes" },
    { "itemmaps", "", "o_creature=", "ID=idMapItem ID=idBeing", "ID,OwnerCreatID,Name,Qty,TypeItem,SubType" },
    { "groups", "ID", "adventure=AdvID~ names=Name~ maps=MapID~", "ID=idBeing",
        "ID:i,IsActive:l,Name:t50,Desc:m10,MapID:i,Color:i,AdvID:i,LocationID:i,EL:f,UserID:t10,"
        "User:t10" },
    { "Knowledge", "", "=Adventure;Parent;Order;Entry", "ID=idEncyc",
        "ID:i,Entry:t20,Adventure:i,Parent:i,Order:i,Note:m10,Source:t20,InSource:l,UserID:t10" },
    { "players", "", "", "ID=idRace", "ID,Name,IsDM,LastIP,Password" },
    { "plandb", "", "", "", "PLANNERKEY,STARTTIME,ENDTIME,SUBJECT,NOTES" },
    { "sources", "", "=Source", "", "Source,InUse,Notes" },
    { "race", "ID", "o_name=Name~", "ID=idRace",
        "ID:i,Name:t50,TypeDef:t20,Level:i,CR:f,Size_base:t50,ac_base:i,Languages:m10,hd:t50,"
        "Speed_base:i,Desc:m1,str_base:i,dex_base:i,Intel_base:i,con_base:i,wis_base:i,cha_base:i,"
        "Pic:g,Pic3:b1,FaceReach:t40,Climate:t60,Organization:t50,Treasure:t60,Alignment:t30,"
        "AdvancementRange:t10,AC:t100,Init:t15,Speed:t50,Attacks:t150,Damage:t150,SpecAtt:t80,"
        "SpecQual:t80,Saves:t30,SavesGood:t15,Abilities:t50,Skills:t250,Feats:t250,ChallRating:t15,"
        "Advancement:t80,SubRaces:m10,Vars:m10,Expr:m10,IsCharacterRace:l,FavouredClass:t20,"
        "Source:t20,InSource:l,TypeRace:t50,ChallengeRating:f,BAB_num:i,Melee_1:i,Melee_2:i,"
        "Melee_3:i,Melee_4:i,Modifiers:m1,IsTemplate:l,HasClasses:l,UserID:t10,Str_adj:t4,"
        "Dex_adj:t4,Con_adj:t4,Intel_adj:t4,Wis_adj:t4,Cha_adj:t4,AbilityAdj:t50,AbilityStd:t50,"
        "AdvanceToRace:i,AdvanceClass:l,AdvanceRace:l" },
    { "race_type", "Name", "", "",
        "Name:t30,HD:t10,SkillPts:t20,Feats:t20,EHD:t10,Desc:m10,SkillBase:t20,SkillBonus:t20,"
        "AttType:f,AttBon:t10,AttackColumn:i,SavesGood:t15,UserID:t10" },
    { "raceType_ab", "", "=RaceType", "", "RaceType:t30,Ab_ID:i,UserID:t10" },
    { "race_template", "Name", "", "ID=idRace", "Name:t20,Desc:m10,Vars:m10,Expr:m10,ID:i" },
    { "race_advance", "Race_id;Num;Name", "o_ID=ID~", "ID=idRace",
        "Race_id:i,Num:i,Name:t20,Desc:m10,Changes:m10,Expr:m10,CR:f,Generate_wt:i,ID:i" },
    { "race_modifier", "", "=race_id", "", "race_id,Type,type_id,Modifier,Desc,Conditions" },
    { "race_skills", "", "=Race_id", "", "race_id:i,skill_id:i,RanksFull:i,UserID:t10" },
    { "race_ab", "", "=Race_id =Race_id;Ab_ID", "", "Race_id:i,Ab_ID:i" },
    { "race_feats", "", "=race_id;feat_id;SubType", "", "race_id:i,feat_id:i,SubType:t50" },
    { "race_attacks", "", "=IDbeing", "ID=idRace", "ID,IDbeing,Desc,NaturalAttack,ShieldID,Style" },
    { "race_attacks_weap", "", "=AttackID", "",
        "AttackID:i,WeaponID:i,OffHand:l,Damage:t15,Reach:i,Expr:t10,Desc:t20,MeleeDesc:t20,"
        "NumRepeat:i,WeapType:t15,Critrange:i,CritMult:t9,TypeDesc:t20,Melee:t20" },
    { "itemrace", "", "o_creature= =OwnerCreatID", "ID=idRaceItem ID=idRace",
        "ID,OwnerCreatID,Name,TypeItem,SubType,isActive,Qty,IsWeapon" },
    { "classes", "", "=name o_name=", "",
        "name,desc,Descrip,spellAtt,HD,Alignment,KnownSpellLimits,Source,InSource,AttackColumn,"
        "SavesGood,IsPrestige,IsKit,SkillPts,SpellMemorize,SubClassesName,SubClasses,Requirements,"
        "Expr,Vars" },
    { "class_bonus", "level", "", "",
        "level:i,bonus_lower:i,bonus_upper:i,XP:i,max_skill_ranks:f,max_cross_skill_ranks:f,"
        "num_feats:i,ability_inc:i" },
    { "class_attack", "", "=level;attack_column", "",
        "level,attack_column,attack_1,attack_2,attack_3,attack_4" },
    { "class_modifiers", "Class_ID;Type;type_id", "", "",
        "Class_ID:t50,Type:t50,type_id:t50,Modifier:i,Desc:t50,Conditions:t50" },
    { "class_features", "", "=Class_ID =Class_ID;Level;Ab_ID", "ID=idClassMisc",
        "Class_ID:t50,Level:i,Ab_ID:i,Userid:t10" },
    { "class_feats", "", "=Class_id;Feat_id;SubType", "", "Class_id:t50,Feat_id:i,SubType:t50,Userid:t10" },
    { "class_skills", "", "=class_id;skill_id", "", "Class_ID:t50,skill_id:i" },
    { "class_spells", "", "=Class_ID;Level;Name;Spell_id", "",
        "Class_ID:t50,Level:i,Name:t50,Spell_id:i,Active:l,UserID:t10" },
    { "spell_classes", "Class_ID", "", "", "Class_ID:t50,ParentClasses:t60" },
    { "spell_class_memo", "", "=Class_ID;Level", "",
        "Class_ID,Level,Memoriz_0,Memoriz_1,Memoriz_2,Memoriz_3,Memoriz_4,Memoriz_5,Memoriz_6,"
        "Memoriz_7,Memoriz_8,Memoriz_9,Know_0,Know_1,Know_2,Know_3,Know_4,Know_5,Know_6,Know_7,"
        "Know_8,Know_9" },
    { "itemclass", "", "o_class=", "ID=idRaceItem", "ID,Name,TypeItem,SubType,isActive,Qty" },
    { "skills", "", "=name =ID", "ID=idSkill",
        "ID,Name,att,counter_id,desc,Source,InSource,Untrained,ArmourCheck,ClassOnly,Multiples,"
        "SubSkills,Expr,Vars" },
    { "skill_class_allow", "", "=skill_id", "", "skill_id:i,Class_ID:t50,skill_allow:t50" },
    { "feats", "", "=Name =ID o_name=", "ID=idFeat",
        "ID,name,TypeFeat,Benefit,PreReq,ExprPreReq,Multiples,HasSubTypes,Normal,Special,Expression,"
        "Modifiers,Vars,Source,InSource" },
    { "spells", "", "=Name =ID o_name=", "ID=idSpell",
        "ID,Name,TypeSp,Levels,Components,CastTime,Range,Target,Duration,Save,Resistance,Desc,Expr,"
        "Vars,Source,InSource" },
    { "spellEffects", "", "", "", "ID,Name" },
    { "conditions", "ID", "o_name=Name~", "ID=idCondition",
        "ID:i,Name:t30,Desc:m10,FieldEffect:t40,Expression:m10,Expr2:m10,Modifiers:m1" },
    { "abilities", "ID", "o_name=Name~", "ID=idAbilities",
        "ID:i,Name:t40,Desc:m1,ShortDesc:m1,Qualify:m1,ExprQualify:m1,Expression:m1,AcType:t2,"
        "TypeAb:t5,Use:t40,Modifiers:m1,SpellEffects:m1,From:t15,ID_Old:i,HasQualify:l,"
        "HasSpellEffects:l,HasModifiers:l,UserID:t10,For:t50" },
    { "items", "", "=TypeItem;Name;ID =ID o_name=", "ID=idItem",
        "ID,Name,TypeItem,SubType,Weight,Cost,IsWeapon,Desc,Vars,Expr,Source" },
    { "itemTypes", "", "=Order;Name", "", "Order,Name" },
    { "effects", "", "", "", "Id,Name,Desc,Owner,Qualify,Expr,Vars,Use,ApplyFor,Num1,Num2" },
    { "actionSec", "", "=ID =Name", "",
        "ID,Name,Type,Parent,IsAction,MajorAction,AOO,Desc,Expr,CodeOverride,Available" },
    { "actionPri", "", "", "", "" },
    { "abililty_modifier", "", "", "", "" },
    { "fight_style", "", "", "", "" },
    { "typeAttributes", "", "=Category;TypeAtt;Attribute", "", "Category,TypeAtt,Attribute" },
    { "being_fields", "", "", "", "Name,Initial,When_Calculated,In_Use,Core_Field" },
    { "alias_conv", "", "=Name", "", "Name" },
    { "scripts", "", "=Name", "", "Name,Expr,Include" },
    { "tabDef", "", "=ProgName", "",
        "ProgName,TabName,UserName,DescField,ShowExplorer,TransAlias,ViewFunc,Help,ViewXML" },
    { "tabDrag", "", "=Src", "", "Src,Dest,SrcFields,Destfields,CanQty,CanCopy,CanMove,ToMulti,DragFunc" },
    { "gen_tables", "", "=Table;Name", "",
        "Name:t50,Table:t50,DescField:t50,Data:m10,Source:t50,InSource:l,Dice Total:f,User:t15,"
        "Columns,Purpose" },
    { "gen_data", "Cat;Entry", "", "", "Cat:t15,Entry:i,Num:f,Note1:m1,Note2:m1" },
};

// EXPECT rather than ASSERT, because Google Test's ASSERT macros return from the function and so
// can only be used in one returning void. A failed load is reported with the reader's message, and
// the caller goes on with the schema as it stands.
SchemaFile shippedSchema()
{
    SchemaFile schema;
    EXPECT_TRUE(schema.load(TestFolders::contentFile("schema/schema.json")))
        << schema.errorString().toStdString();
    return schema;
}

// The rows are ASCII, so reading them as Latin-1 keeps every character. SkipEmptyParts turns an
// empty string into an empty list, so the loops over it run zero times, and it also passes over
// doubled separators. For example, "=BeingID =BeingID;Src;SrcID;Expiry" splits on the blank into
// two entries.
QStringList split(const char *text, char separator)
{
    return QString::fromLatin1(text).split(QLatin1Char(separator), Qt::SkipEmptyParts);
}

// A whole-string comparison that ignores case, used for index names and for ";"-joined field
// lists. "being_id;Class_ID" matches "Being_ID;class_id", but the order of the fields and the
// separators must agree.
bool sameFields(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Splits the code at its first digit into a kind and a size. "t50" gives ftString of size 50 and
// "m200" ftMemo of size 200. "si" and "g" have no digit, so the kind is the whole code and the
// expected size is 0.
void expectType(const TFieldDef &field, const QString &code)
{
    static const QHash<QString, TFieldType> types = { { "i", TFieldType::ftInteger },
        { "si", TFieldType::ftSmallint }, { "f", TFieldType::ftFloat }, { "l", TFieldType::ftBoolean },
        { "dt", TFieldType::ftDateTime }, { "g", TFieldType::ftGraphic }, { "t", TFieldType::ftString },
        { "m", TFieldType::ftMemo }, { "b", TFieldType::ftBlob } };
    // indexOf gives -1 when the code holds no digit.
    const qsizetype digits = code.indexOf(QRegularExpression("[0-9]"));
    const QString kind = digits < 0 ? code : code.left(digits);
    // An ASSERT here returns only from this helper, so an unknown code stops this field's check
    // while the calling test goes on.
    ASSERT_TRUE(types.contains(kind)) << code.toStdString();
    EXPECT_EQ(field.DataType, types.value(kind)) << field.Name.toStdString();
    // Codes without digits require Size 0, so an integer, logical or graphic field that has a size
    // set fails here.
    EXPECT_EQ(field.Size, digits < 0 ? 0 : code.mid(digits).toInt()) << field.Name.toStdString();
}

} // namespace

TEST(ShippedSchema, HoldsEveryGameTableAsListed)
{
    const SchemaFile schema = shippedSchema();
    // The row count must equal the number of tables the file holds. A table added to the file
    // without a row here fails this check, and so does a row with no table.
    EXPECT_EQ(schema.tables().size(), std::size(gameTables));
    for (const GameTable &expected : gameTables) {
        SCOPED_TRACE(expected.name);
        // ASSERT ends the whole test at the first missing table, so later rows go unchecked until
        // it is present.
        const TableDescription *table = schema.findTable(expected.name);
        ASSERT_TRUE(table);

        // Only the listed fields are checked. A field the file has beyond the list goes unnoticed
        // here; for the creature table, only the count in CreatureTableStoresNoLookupFields
        // catches it.
        for (const QString &entry : split(expected.fields, ',')) {
            const QString name = entry.section(u':', 0, 0);
            const TFieldDef *field = table->findField(name);
            ASSERT_TRUE(field) << name.toStdString();
            // findField locates the field, but Name must equal the listed spelling exactly, so a
            // change of case in the file fails here.
            EXPECT_EQ(field->Name, name) << "stored spelling";
            // A bare name, such as ClassID in char_Abilities, checks presence and spelling only.
            if (entry.contains(u':'))
                expectType(*field, entry.section(u':', 1));
        }

        const TIndexDef *primary = table->primaryIndex();
        // An empty primary string skips this block, so a table listed without a key is not checked
        // for having none.
        if (*expected.primary) {
            ASSERT_TRUE(primary);
            EXPECT_TRUE(sameFields(primary->Fields, expected.primary)) << primary->Fields.toStdString();
            EXPECT_TRUE(primary->Options.testFlag(TIndexOption::ixUnique));
        }

        // Taken by value because the "~" is stripped before the entry is split. "o_creature="
        // gives a name only and "=Adv_ID;Map_ID" gives fields only. An empty side matches any
        // index, so find_if stops at the first index that fits the side given.
        for (QString entry : split(expected.indexes, ' ')) {
            const bool caseInsensitive = entry.endsWith(u'~');
            entry.remove(u'~');
            // section with start 1 keeps everything after the first "=", which is the whole field
            // list, since lists use ";" and never "=".
            const QString name = entry.section(u'=', 0, 0), fields = entry.section(u'=', 1);
            const auto matches = [&](const TIndexDef &index) {
                return (name.isEmpty() || sameFields(index.Name, name))
                    && (fields.isEmpty() || sameFields(index.Fields, fields));
            };
            // find_if returns end when no index fits, and the ASSERT then reports the entry with
            // its "~" removed.
            const auto found = std::find_if(table->Indexes.begin(), table->Indexes.end(), matches);
            ASSERT_NE(found, table->Indexes.end()) << entry.toStdString();
            // Only an entry marked "~" is checked for the flag; an unmarked entry passes whether
            // or not the found index ignores case.
            if (caseInsensitive) {
                EXPECT_TRUE(found->Options.testFlag(TIndexOption::ixCaseInsensitive)) << entry.toStdString();
            }
        }

        // itemmaps lists "ID=idMapItem ID=idBeing", so countersOf must hold both names for the one
        // field; the order in which it lists them is not checked.
        for (const QString &entry : split(expected.counters, ' ')) {
            const QString field = entry.section(u'=', 0, 0), counter = entry.section(u'=', 1);
            EXPECT_TRUE(schema.countersOf(expected.name, field).contains(counter)) << entry.toStdString();
            // Each counter-filled field must exist and be an integer. countersOf is asked first,
            // so its result is reported before this assertion can stop the test.
            ASSERT_TRUE(table->findField(field)) << field.toStdString();
            EXPECT_EQ(table->findField(field)->DataType, TFieldType::ftInteger) << field.toStdString();
        }
    }
}

TEST(ShippedSchema, CreatureTableStoresNoLookupFields)
{
    const SchemaFile schema = shippedSchema();
    // Looked up as "Being.DB" for the table listed as being.
    const TableDescription *being = schema.findTable("Being.DB");
    ASSERT_TRUE(being);
    // 144 pins the number of stored fields, which the row-by-row test cannot do, since it ignores
    // fields outside the list.
    EXPECT_EQ(being->Fields.size(), 144);
    // These four names are checked absent one by one; the count above is what keeps any other
    // extra field out.
    for (const char *lookup : { "PlayerName", "RaceDesc", "GroupDesc", "LkGroupColor" })
        EXPECT_FALSE(being->findField(lookup)) << lookup;
}

// Every counter lives as an integer field of the configuration record, which has no key.
TEST(ShippedSchema, CountersAreIntegerFieldsOfTheConfigurationRecord)
{
    const SchemaFile schema = shippedSchema();
    const TableDescription *config = schema.findTable("config");
    ASSERT_TRUE(config);
    EXPECT_TRUE(config->Indexes.isEmpty());
    // IdItemtype is added by hand because no table row names it as a counter. Names repeat across
    // tables, with idBeing filling several, so removeDuplicates runs before the count. The 13
    // distinct names from the rows plus IdItemtype make 14.
    QStringList counters = { "IdItemtype" };
    for (const SchemaCounter &counter : schema.counters())
        counters.append(counter.Counter);
    counters.removeDuplicates();
    EXPECT_EQ(counters.size(), 14);
    for (const QString &counter : counters) {
        // Each counter, IdItemtype included, must be an integer field of config, the record whose
        // row NextID's counters are stored in.
        const TFieldDef *field = config->findField(counter);
        ASSERT_TRUE(field) << counter.toStdString();
        EXPECT_EQ(field->DataType, TFieldType::ftInteger) << counter.toStdString();
    }
}
