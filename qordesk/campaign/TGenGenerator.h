#pragma once

#include "qordesk/campaign/CampaignGlobal.h"
#include "qordesk/campaign/TGenVar.h"

#include "platform/sys/SysResult.h"

#include <QList>
#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TGenCat;
class TGenGrp;
struct TGenGrpItem;

// One text generator: a ".tab" file of weighted groups whose items may refer to other groups, of this file
// or of other generators. Loaded on its first roll.
//
// File format, line by line (each trimmed): a line beginning "_" continues the line before; an empty line
// or one beginning "#" is a comment; ":" or ";" (optionally followed by "!") begins a group of that name;
// "%name%,value" declares a variable, "@name,value,label" changes one; any other line is an item of the
// current group: "low-high, text", or the text alone for one roll. In an item's text "[reference]" is
// replaced by a roll of the group or generator it names ("Group", "Generator.Group", "Generator" for its
// "Start" group; "CC~" before it capitalises the result), and the first "{" and "}" are removed.
class QORDESK_CAMPAIGN_EXPORT TGenGenerator
{
public:
    TGenGenerator(TGenCat *category, const QString &name, const QString &filePath);
    ~TGenGenerator();

    TGenCat *Category() const { return m_category; }
    const QString &Name() const { return m_name; }
    const QString &FilePath() const { return m_filePath; }
    bool Loaded() const { return m_loaded; }
    const QString &SourceText() const { return m_source; }
    const std::vector<std::unique_ptr<TGenGrp>> &Groups() const { return m_groups; }
    const QList<TGenVar> &Variables() const { return m_variables; }
    // What the last load found wrong in the text itself (ranges that end before they begin), each naming
    // its file and line.
    const QStringList &ReadProblems() const { return m_readProblems; }

    // Parses the text, or the file when the text is empty; the generator counts as loaded either way.
    // A file that cannot be read leaves the generator empty and says so.
    SysResult Load(const QString &text = QString());
    // Replaces the file with the text (the old file stays when writing fails), then loads it.
    SysResult Save(const QString &text);

    // Loads the file on first use; a file that cannot be read is a problem of the roll.
    void EnsureLoaded();
    TGenGrp *FindGroup(const QString &name) const;
    // One roll of the named group, expanded; empty text when there is no such group.
    QString RollGroup(const QString &groupName);
    QString RollItem(const TGenGrp &group);
    QString ExpandText(const QString &text);
    QString ExpandReference(const QString &reference);

    // What a reference names, without rolling it: the generator and group, or why it names nothing.
    struct Target
    {
        TGenGenerator *generator = nullptr; // none when the reference names nothing
        QString group;
        QString missing;
        QStringList modifiers;
    };
    Target Resolve(const QString &reference);

    // What is wrong with the generator without rolling it, each naming its file and line: ranges that end
    // before they begin, references
    // that are not closed or name nothing, and groups whose every choice leads back to themselves (a roll
    // of them could never end).
    QStringList Check();
    // Whether a roll of each group reachable from these can end; the problems of this generator's own
    // references met on the way are added when asked for.
    QHash<const TGenGrp *, bool> Finishing(QList<const TGenGrp *> groups, QStringList *problems = nullptr);
    // "<category folder>/<file>, line <n>".
    QString Place(int line) const;

private:
    void parse(const QString &text);

    TGenCat *m_category;
    QString m_name;
    QString m_filePath;
    bool m_loaded = false;
    QString m_source;
    std::vector<std::unique_ptr<TGenGrp>> m_groups;
    QList<TGenVar> m_variables;
    QStringList m_readProblems;
};
