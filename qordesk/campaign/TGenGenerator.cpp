/*
 * Loads and rolls one generator file, working with the manager that owns the state of the roll in
 * progress. Load reads the text or the file, and parse splits it into groups, variables and the
 * range problems met on the way. RollGroup brackets the roll with the manager's EnterReference and
 * LeaveReference and loads the file lazily. RollItem chooses an item by a weighted roll, and
 * ExpandText replaces each "[reference]" through Resolve and ExpandReference, which may call
 * RollGroup of this or another generator. Check and Finishing follow the same references without
 * rolling, to find groups whose roll could never end.
 */
#include "qordesk/campaign/TGenGenerator.h"

#include "qordesk/campaign/TGenCat.h"
#include "qordesk/campaign/TGenGrp.h"
#include "qordesk/campaign/TGenMgr.h"

#include "platform/sys/TextFile.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace {

// Leading and trailing blanks and control characters removed.
QString trimmedLine(QStringView line)
{
    // Every code point up to 0x20 counts as blank, so tabs and the "\r" of CRLF line ends are
    // removed, while a non-breaking space is kept.
    qsizetype begin = 0;
    qsizetype end = line.size();
    while (begin < end && line[begin].unicode() <= 0x20)
        ++begin;
    while (end > begin && line[end - 1].unicode() <= 0x20)
        --end;
    return line.sliced(begin, end - begin).toString();
}

// The most "~" modifiers one reference is split into; any "~" after that many stays part of the
// name.
constexpr int maxModifiers = 100;

// A name or reference quoted in a message: a table may hold one of megabytes, which would fill the window
// that shows the message.
QString quoted(const QString &text)
{
    // Texts longer than 60 characters are cut to 60 and followed by an ellipsis.
    constexpr qsizetype shown = 60;
    return text.size() <= shown ? text : text.left(shown) + QStringLiteral("…");
}

} // namespace

TGenGenerator::TGenGenerator(TGenCat *category, const QString &name, const QString &filePath)
    : m_category(category)
    , m_name(name)
    , m_filePath(filePath)
{
}

TGenGenerator::~TGenGenerator() = default;

SysResult TGenGenerator::Load(const QString &text)
{
    // The old content is dropped before reading, so a failed read leaves no groups, and m_loaded
    // is set first so that EnsureLoaded does not retry the read on each roll.
    m_groups.clear();
    m_variables.clear();
    m_readProblems.clear();
    m_loaded = true;
    QString source = text;
    // An empty text means the file is read, and that includes an empty text passed by Save.
    if (source.isEmpty()) {
        const SysResult read = TextFile::read(m_filePath, source);
        if (!read) {
            m_source.clear();
            return SysResult::failure(
                QStringLiteral("The generator \"%1\" cannot be read: %2").arg(m_name, read.message));
        }
    }
    m_source = source;
    parse(source);
    return SysResult::success();
}

SysResult TGenGenerator::Save(const QString &text)
{
    // When writing fails, the method returns before reloading, so the groups in memory stay the
    // ones of the old text.
    if (const SysResult written = TextFile::write(m_filePath, text); !written)
        return written;
    // Parses the text just written rather than reading it back from the file.
    return Load(text);
}

void TGenGenerator::parse(const QString &text)
{
    // Lines with their continuations joined, each with the number of its first line.
    QList<std::pair<QString, int>> lines;
    // Lines are counted from 1, and a joined line keeps the number of its first line.
    int number = 0;
    for (const QStringView raw : QStringView(text).split(u'\n')) {
        ++number;
        const QString line = trimmedLine(raw);
        // A "_" line is glued without a separator to whatever line came before it, even an empty
        // line or a "#" line, so after a comment the continuation is commented out too; as the
        // very first line it starts a line of its own.
        if (line.startsWith(u'_') && !lines.isEmpty())
            lines.last().first += line.mid(1);
        else if (line.startsWith(u'_'))
            lines.append({ line.mid(1), number });
        else
            lines.append({ line, number });
    }

    // Item lines before the first group header have no group and are dropped.
    TGenGrp *group = nullptr;
    for (const auto &[line, lineNumber] : std::as_const(lines)) {
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QChar first = line.front();
        // For example, ";!Start" gives the group "Start" with both the semicolon flag and the bang
        // flag set.
        if (first == u':' || first == u';') {
            const bool bang = line.size() > 1 && line[1] == u'!';
            m_groups.push_back(std::make_unique<TGenGrp>(this, line.mid(bang ? 2 : 1), first == u';', bang));
            group = m_groups.back().get();
        } else if (first == u'%') {
            TGenVar variable;
            // "%hp%,12" gives the name "hp" and the value "12". Without a second "%" the whole
            // rest of the line, commas included, becomes the name, and a repeated name is added
            // again rather than replaced.
            const qsizetype second = line.indexOf(u'%', 1);
            variable.name = second < 0 ? line.mid(1) : line.mid(1, second - 1);
            const qsizetype comma = line.indexOf(u',');
            variable.value = comma < 0 ? QString() : line.mid(comma + 1);
            m_variables.append(variable);
        } else if (first == u'@') {
            // Split always yields at least one part, so parts[0] exists. "@hp,7" has two parts and
            // sets the value to empty, while "@hp,7," sets "7". Only the first variable of that
            // name changes, and an unknown name changes nothing.
            const QStringList parts = line.mid(1).split(u',');
            // A value or label without a "," after it reads as empty.
            const QString value = parts.size() > 2 ? parts[1] : QString();
            const QString label = parts.size() > 3 ? parts[2] : QString();
            for (TGenVar &variable : m_variables) {
                if (variable.name == parts[0]) {
                    variable.value = value;
                    variable.label = label;
                    break;
                }
            }
        } else if (group) {
            // The item is added first and then inspected through Items().last(), which is the item
            // just added.
            group->AddItemLine(line, lineNumber);
            const TGenGrpItem &item = group->Items().last();
            // Kept as written (the file's own odds), but the author learns that the item is dead.
            if (item.high < item.low)
                m_readProblems << QStringLiteral(
                    "%1: the range \"%2\" ends at %3, before its item's first roll %4, so the item is never "
                    "chosen and the items after it overlap.")
                                      .arg(Place(lineNumber), line.section(u',', 0, 0).trimmed())
                                      .arg(item.high)
                                      .arg(item.low);
            else if (item.high < item.writtenLow)
                m_readProblems << QStringLiteral(
                    "%1: the range \"%2\" ends at %3, below its own start %4, so it is taken as the rolls "
                    "%5 to %3.")
                                      .arg(Place(lineNumber), line.section(u',', 0, 0).trimmed())
                                      .arg(item.high)
                                      .arg(item.writtenLow)
                                      .arg(item.low);
        }
    }
}

TGenGrp *TGenGenerator::FindGroup(const QString &name) const
{
    // The first group of that name wins, so a later group with the same name cannot be reached by
    // name.
    for (const auto &group : m_groups)
        if (group->Name() == name)
            return group.get();
    return nullptr;
}

QString TGenGenerator::RollGroup(const QString &groupName)
{
    TGenMgr &manager = *m_category->Manager();
    // Entering comes before EnsureLoaded: for a roll started from outside it resets the manager's
    // messages, so the load problems reported next belong to this roll. A refused entry pushes
    // nothing, so there is nothing to leave.
    if (!manager.EnterReference(*this, groupName))
        return {};
    QString result;
    EnsureLoaded();
    if (const TGenGrp *group = FindGroup(groupName))
        result = RollItem(*group);
    manager.LeaveReference();
    return result;
}

void TGenGenerator::EnsureLoaded()
{
    // Read problems are reported only on the first load through this path, not on later rolls.
    if (m_loaded)
        return;
    if (const SysResult loaded = Load(); !loaded)
        m_category->Manager()->ReportProblem(loaded.message);
    for (const QString &problem : std::as_const(m_readProblems))
        m_category->Manager()->ReportProblem(problem);
}

QString TGenGenerator::RollItem(const TGenGrp &group)
{
    TGenMgr &manager = *m_category->Manager();
    // Random gives 0 to Total-1, so the roll runs from 1 to Total. With the items "1-3" and "4-6",
    // Random(6) = 4 gives the roll 5, which chooses the second item. An empty group has Total 0,
    // so the roll is 1, no item is found and the result is empty.
    const TGenGrpItem *item = group.ItemForRoll(manager.Random(group.Total()) + 1);
    if (!item)
        return {};
    // While the item is expanded, messages from CurrentPlace name this item's file and line.
    manager.EnterItem(item);
    QString result = ExpandText(item->text);
    manager.LeaveItem();
    return result;
}

QString TGenGenerator::ExpandText(const QString &text)
{
    TGenMgr &manager = *m_category->Manager();
    QString result;
    qsizetype done = 0;
    // The loop also checks Stopped, because a nested reference may have passed a bound; the text
    // before each "[" is counted before it is appended.
    while (!manager.Stopped()) {
        const qsizetype open = text.indexOf(u'[', done);
        if (open < 0)
            break;
        const qsizetype close = text.indexOf(u']', open + 1);
        if (close < 0) {
            manager.ReportProblem(QStringLiteral("%1: the reference \"%2\" is not closed with \"]\".")
                                      .arg(manager.CurrentPlace(), text.mid(open, 40)));
            // After an unclosed "[" the loop ends, and the rest of the text, including the "[", is
            // appended as plain text below.
            break;
        }
        if (!manager.AddText(open - done))
            break;
        result += QStringView(text).sliced(done, open - done);
        // What a reference gives was counted where its item text was written, each time it was rolled.
        result += ExpandReference(text.mid(open + 1, close - open - 1));
        done = close + 1;
    }
    // Once stopped, the partial result is returned without its tail and without brace removal.
    if (manager.Stopped())
        return result;
    if (manager.AddText(text.size() - done))
        result += QStringView(text).sliced(done);
    // The braces are looked for in the expanded result, so braces produced by nested rolls count
    // too: "a{b}c{d}" becomes "abc{d}". The "}" is removed first, so that the index of the "{"
    // stays valid.
    const qsizetype brace = result.indexOf(u'{');
    if (brace >= 0) {
        const qsizetype closing = result.indexOf(u'}', brace + 1);
        if (closing >= 0) {
            result.remove(closing, 1);
            result.remove(brace, 1);
        }
    }
    return result;
}

TGenGenerator::Target TGenGenerator::Resolve(const QString &reference)
{
    TGenMgr &manager = *m_category->Manager();
    Target target;
    // "%name%" stands for "this.name", a lone "%" for "this.".
    QString text;
    // The text is rewritten before lookup: "%x%" becomes "this.x", and a "%" with no partner
    // becomes "this.".
    for (qsizetype i = 0; i < reference.size(); ++i) {
        if (reference[i] != u'%') {
            text += reference[i];
            continue;
        }
        text += QStringLiteral("this.");
        const qsizetype second = reference.indexOf(u'%', i + 1);
        if (second >= 0) {
            text += QStringView(reference).sliced(i + 1, second - i - 1);
            i = second;
        }
    }
    // For example, "CC~Name" gives the modifiers ["CC"] and the name "Name".
    for (qsizetype tilde = text.indexOf(u'~'); tilde >= 0 && target.modifiers.size() < maxModifiers;
         tilde = text.indexOf(u'~')) {
        target.modifiers << text.left(tilde);
        text = text.mid(tilde + 1);
    }

    // The first dot splits the text, so "A.B.C" names the group "B.C" of the generator "A". A
    // generator is loaded before FindGroup, because an unloaded generator has no groups yet.
    const qsizetype dot = text.indexOf(u'.');
    if (dot >= 0) {
        const QString generatorName = text.left(dot);
        target.group = text.mid(dot + 1);
        target.generator = manager.FindAnyGenerator(generatorName);
        if (target.generator)
            target.generator->EnsureLoaded();
        if (!target.generator)
            target.missing = QStringLiteral("names no generator \"%1\"").arg(quoted(generatorName));
        else if (!target.generator->FindGroup(target.group))
            target.missing = QStringLiteral("names no group \"%1\" of the generator \"%2\"")
                                 .arg(quoted(target.group), generatorName);
    } else if (FindGroup(text)) {
        target.generator = this;
        target.group = text;
    } else if ((target.generator = manager.FindAnyGenerator(text))) {
        target.generator->EnsureLoaded();
        target.group = QStringLiteral("Start");
        if (!target.generator->FindGroup(target.group))
            target.missing
                = QStringLiteral("names the generator \"%1\", which has no group \"Start\"").arg(quoted(text));
    } else {
        target.missing = QStringLiteral("names no group of \"%1\" and no generator").arg(m_name);
    }
    // When anything is missing the generator is cleared, so callers need to test only the
    // generator.
    if (!target.missing.isEmpty())
        target.generator = nullptr;
    return target;
}

QString TGenGenerator::ExpandReference(const QString &reference)
{
    TGenMgr &manager = *m_category->Manager();
    const Target target = Resolve(reference);
    QString result;
    // A group that can never end is not rolled at all. References that are not followed are still
    // counted through CountReference, so a line of many bad references also meets the bound, and
    // after the stop no more messages are written.
    if (target.generator && manager.Finishes(target.generator->FindGroup(target.group)))
        result = target.generator->RollGroup(target.group);
    else if (target.generator && manager.CountReference())
        manager.ReportProblem(
            QStringLiteral("%1: the reference \"[%2]\" names the group \"%3\", every choice of which leads back to "
                           "it, so it gives nothing.")
                .arg(manager.CurrentPlace(), quoted(reference), target.group));
    else if (!target.generator && manager.CountReference())
        manager.ReportProblem(QStringLiteral("%1: the reference \"[%2]\" %3.")
                                  .arg(manager.CurrentPlace(), quoted(reference), target.missing));
    // "CC" is the only modifier acted on: it capitalises the first character, and any other
    // modifier is ignored.
    for (const QString &modifier : std::as_const(target.modifiers))
        if (modifier == u"CC" && !result.isEmpty())
            result[0] = result[0].toUpper();
    return result;
}

QString TGenGenerator::Place(int line) const
{
    const QFileInfo file(m_filePath);
    return QStringLiteral("%1/%2, line %3").arg(file.dir().dirName(), file.fileName()).arg(line);
}

QStringList TGenGenerator::Check()
{
    EnsureLoaded();
    // Read problems come first, then the reference problems Finishing adds, then the groups that
    // never end.
    QStringList problems = m_readProblems;
    QList<const TGenGrp *> own;
    for (const auto &group : m_groups)
        own << group.get();
    const QHash<const TGenGrp *, bool> finishing = Finishing(own, &problems);
    for (const auto &group : m_groups) {
        // A group with no items always finishes, so any group reported here has at least one item
        // and first() is valid.
        if (!finishing.value(group.get()))
            problems << QStringLiteral(
                "%1: every choice of the group \"%2\" leads back to it, so a roll of it "
                "never ends.")
                            .arg(Place(group->Items().first().line), group->Name());
    }
    return problems;
}

QHash<const TGenGrp *, bool> TGenGenerator::Finishing(QList<const TGenGrp *> pending, QStringList *problems)
{
    // Every group reachable from those given, with the groups each item's references lead to.
    struct Node
    {
        const TGenGrp *group;
        QList<QList<const TGenGrp *>> itemTargets;
        bool finishes = false;
    };
    std::vector<Node> nodes;
    QHash<const TGenGrp *, size_t> index;
    // A breadth-first walk over the groups; a group queued more than once is skipped after its
    // first visit. Groups of other generators are included, but only this generator's reference
    // problems are reported.
    while (!pending.isEmpty()) {
        const TGenGrp *group = pending.takeFirst();
        if (index.contains(group))
            continue;
        index.insert(group, nodes.size());
        Node node { group, {}, false };
        TGenGenerator *owner = group->Generator();
        for (const TGenGrpItem &item : group->Items()) {
            QList<const TGenGrp *> targets;
            for (qsizetype open = item.text.indexOf(u'['); open >= 0;
                 open = item.text.indexOf(u'[', open + 1)) {
                const qsizetype close = item.text.indexOf(u']', open + 1);
                if (close < 0) {
                    if (problems && owner == this)
                        *problems << QStringLiteral("%1: the reference \"%2\" is not closed with \"]\".")
                                         .arg(Place(item.line), item.text.mid(open, 40));
                    break;
                }
                const QString reference = item.text.mid(open + 1, close - open - 1);
                // References are resolved by the generator that owns the group, so names are read
                // relative to that group's file.
                const Target target = owner->Resolve(reference);
                if (target.generator) {
                    const TGenGrp *next = target.generator->FindGroup(target.group);
                    targets << next;
                    // Every target is queued, so every group that appears in itemTargets gets a
                    // node and index.value finds it below.
                    pending << next;
                } else if (problems && owner == this) {
                    *problems << QStringLiteral("%1: the reference \"[%2]\" %3.")
                                     .arg(Place(item.line), quoted(reference), target.missing);
                }
                // The next search starts after this "]".
                open = close;
            }
            node.itemTargets << targets;
        }
        nodes.push_back(node);
    }
    // A group finishes when it is empty or one of its items leads only to groups that finish.
    for (bool changed = true; changed;) {
        changed = false;
        for (Node &node : nodes) {
            if (node.finishes)
                continue;
            bool finishes = node.itemTargets.isEmpty();
            for (const auto &targets : std::as_const(node.itemTargets)) {
                if (std::all_of(targets.begin(), targets.end(),
                        [&](const TGenGrp *target) { return nodes[index.value(target)].finishes; })) {
                    finishes = true;
                    break;
                }
            }
            if (finishes)
                changed = node.finishes = true;
        }
    }
    QHash<const TGenGrp *, bool> finishing;
    for (const Node &node : nodes)
        finishing.insert(node.group, node.finishes);
    return finishing;
}
