#include "qordesk/campaign/TGenGenerator.h"

#include "qordesk/campaign/TGenCat.h"
#include "qordesk/campaign/TGenGrp.h"
#include "qordesk/campaign/TGenMgr.h"

#include "platform/sys/TextFile.h"

namespace {

// Leading and trailing blanks and control characters removed.
QString trimmedLine(QStringView line)
{
    qsizetype begin = 0;
    qsizetype end = line.size();
    while (begin < end && line[begin].unicode() <= 0x20)
        ++begin;
    while (end > begin && line[end - 1].unicode() <= 0x20)
        --end;
    return line.sliced(begin, end - begin).toString();
}

constexpr int maxModifiers = 100;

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
    m_groups.clear();
    m_variables.clear();
    m_loaded = true;
    QString source = text;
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
    if (const SysResult written = TextFile::write(m_filePath, text); !written)
        return written;
    return Load(text);
}

void TGenGenerator::parse(const QString &text)
{
    // Lines with their continuations joined, each with the number of its first line.
    QList<std::pair<QString, int>> lines;
    int number = 0;
    for (const QStringView raw : QStringView(text).split(u'\n')) {
        ++number;
        const QString line = trimmedLine(raw);
        if (line.startsWith(u'_') && !lines.isEmpty())
            lines.last().first += line.mid(1);
        else if (line.startsWith(u'_'))
            lines.append({ line.mid(1), number });
        else
            lines.append({ line, number });
    }

    TGenGrp *group = nullptr;
    for (const auto &[line, lineNumber] : std::as_const(lines)) {
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QChar first = line.front();
        if (first == u':' || first == u';') {
            const bool bang = line.size() > 1 && line[1] == u'!';
            m_groups.push_back(std::make_unique<TGenGrp>(this, line.mid(bang ? 2 : 1), first == u';', bang));
            group = m_groups.back().get();
        } else if (first == u'%') {
            TGenVar variable;
            const qsizetype second = line.indexOf(u'%', 1);
            variable.name = second < 0 ? line.mid(1) : line.mid(1, second - 1);
            const qsizetype comma = line.indexOf(u',');
            variable.value = comma < 0 ? QString() : line.mid(comma + 1);
            m_variables.append(variable);
        } else if (first == u'@') {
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
            group->AddItemLine(line, lineNumber);
        }
    }
}

TGenGrp *TGenGenerator::FindGroup(const QString &name) const
{
    for (const auto &group : m_groups)
        if (group->Name() == name)
            return group.get();
    return nullptr;
}

QString TGenGenerator::RollGroup(const QString &groupName)
{
    TGenMgr &manager = *m_category->Manager();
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
    if (m_loaded)
        return;
    if (const SysResult loaded = Load(); !loaded)
        m_category->Manager()->ReportProblem(loaded.message);
}

QString TGenGenerator::RollItem(const TGenGrp &group)
{
    TGenMgr &manager = *m_category->Manager();
    const TGenGrpItem *item = group.ItemForRoll(manager.Random(group.Total()) + 1);
    if (!item)
        return {};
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
    while (!manager.Stopped()) {
        const qsizetype open = text.indexOf(u'[', done);
        if (open < 0)
            break;
        const qsizetype close = text.indexOf(u']', open + 1);
        if (close < 0) {
            manager.ReportProblem(QStringLiteral("%1: the reference \"%2\" is not closed with \"]\".")
                                      .arg(manager.CurrentPlace(), text.mid(open, 40)));
            break;
        }
        result += QStringView(text).sliced(done, open - done);
        result += ExpandReference(text.mid(open + 1, close - open - 1));
        done = close + 1;
    }
    result += QStringView(text).sliced(done);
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

QString TGenGenerator::ExpandReference(const QString &reference)
{
    TGenMgr &manager = *m_category->Manager();
    // "%name%" stands for "this.name", a lone "%" for "this.".
    QString text;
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
    QStringList modifiers;
    for (qsizetype tilde = text.indexOf(u'~'); tilde >= 0 && modifiers.size() < maxModifiers;
         tilde = text.indexOf(u'~')) {
        modifiers << text.left(tilde);
        text = text.mid(tilde + 1);
    }

    QString result;
    QString missing;
    const qsizetype dot = text.indexOf(u'.');
    if (dot >= 0) {
        const QString generatorName = text.left(dot);
        const QString groupName = text.mid(dot + 1);
        TGenGenerator *generator = manager.FindAnyGenerator(generatorName);
        if (generator)
            generator->EnsureLoaded();
        if (!generator)
            missing = QStringLiteral("names no generator \"%1\"").arg(generatorName);
        else if (!generator->FindGroup(groupName))
            missing = QStringLiteral("names no group \"%1\" of the generator \"%2\"")
                          .arg(groupName, generatorName);
        else
            result = generator->RollGroup(groupName);
    } else if (FindGroup(text)) {
        result = RollGroup(text);
    } else if (TGenGenerator *generator = manager.FindAnyGenerator(text)) {
        generator->EnsureLoaded();
        if (generator->FindGroup(QStringLiteral("Start")))
            result = generator->RollGroup(QStringLiteral("Start"));
        else
            missing = QStringLiteral("names the generator \"%1\", which has no group \"Start\"").arg(text);
    } else {
        missing = QStringLiteral("names no group of \"%1\" and no generator").arg(m_name);
    }
    if (!missing.isEmpty() && !manager.Stopped())
        manager.ReportProblem(
            QStringLiteral("%1: the reference \"[%2]\" %3.").arg(manager.CurrentPlace(), reference, missing));

    for (const QString &modifier : std::as_const(modifiers))
        if (modifier == u"CC" && !result.isEmpty())
            result[0] = result[0].toUpper();
    return result;
}
