/*
 * Reads and writes the start choice in qor.cfg and the profile files "<name>.prf", all as
 * name=value lines held by NameValueLines. ReadChoice and WriteChoice both turn away a config file
 * that holds binary data: the read sets it aside and falls back to the defaults, and the write
 * reports a failure. A profile is read into boxes the caller supplies, and their names decide
 * which lines are looked at. KeepOption reads a profile, changes one option and writes it back
 * whole. IsFixedOff and IsFixedOn override the file for three named options.
 */
#include "qordesk/core/services/PreferenceFiles.h"

#include "platform/sys/DamagedFile.h"
#include "platform/sys/NameValueLines.h"
#include "qordesk/core/script/LeadingInteger.h"
#include "qordesk/core/services/DebugLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

const char *const PreferenceFiles::configFileName = "qor.cfg";

namespace {

const QString rememberKey = QStringLiteral("PrefRememberSelected");
const QString everyStartupKey = QStringLiteral("PrefEveryStartup");
const QString selectedKey = QStringLiteral("PrefSelected");
const QString toolbarTypeKey = QStringLiteral("ToolbarType");
const QString showGuideKey = QStringLiteral("PrefShowGuide");
const QString creatureListKey = QStringLiteral("CreatureListBy");
const QString extension = QStringLiteral(".prf");

QString configPath(const QString &folder)
{
    return QDir(folder).filePath(QLatin1String(PreferenceFiles::configFileName));
}

// A file that cannot be opened, a missing one included, counts as not damaged, so WriteChoice
// still goes on to create it.
bool isDamaged(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && DamagedFile::holdsBinary(file.readAll());
}

// Lowercase text, because ReadChoice accepts only "true" exactly as written.
QString boolText(bool on)
{
    return on ? QStringLiteral("true") : QStringLiteral("false");
}

// The number after "vis=" in a toolbar line's value; 0 when there is none.
int visibility(const QString &value)
{
    // The search ignores case. "pos=3,VIS=1" gives 1, and a value without "vis=" gives 0, which
    // reads as an unticked toolbar.
    const qsizetype at = value.indexOf(QLatin1String("vis="), 0, Qt::CaseInsensitive);
    return at < 0 ? 0 : leadingInteger(value.mid(at + 4));
}

} // namespace

std::optional<PreferenceFiles::Choice> PreferenceFiles::ReadChoice(const QString &folder)
{
    // No file gives no choice, and the caller starts from the Choice defaults.
    if (!QFileInfo::exists(configPath(folder)))
        return std::nullopt;
    if (isDamaged(configPath(folder))) {
        // Kept for whoever wants to look at it; the choice starts from its defaults, as with no file.
        WriteDebugLog(DamagedFile::message(configPath(folder), DamagedFile::setAside(configPath(folder))));
        return std::nullopt;
    }
    NameValueLines lines;
    // The load result is not checked here; isDamaged has already opened the file successfully.
    lines.load(configPath(folder));
    Choice choice;
    // Only "true" as written counts; "True" does not.
    choice.rememberSelected = lines.value(rememberKey) == QLatin1String("true");
    choice.everyStartup = lines.value(everyStartupKey) == QLatin1String("true");
    choice.selected = lines.value(selectedKey);
    bool numeric = false;
    // Only a whole number after trimming counts: " 2 " gives 2, while "2a" or a missing line gives
    // 0.
    const int type = lines.value(toolbarTypeKey).trimmed().toInt(&numeric);
    choice.toolbarType = numeric ? type : 0;
    // Files from before the guide's box was kept have no line for it: the guide stays on for them.
    choice.showGuide = lines.value(showGuideKey) != QLatin1String("false");
    return choice;
}

SysResult PreferenceFiles::WriteChoice(const QString &folder, const Choice &choice)
{
    if (isDamaged(configPath(folder)))
        return SysResult::failure(
            QStringLiteral("\"%1\" is damaged; it is not overwritten.").arg(configPath(folder)));
    NameValueLines lines;
    // Existence is taken before loading, so the unchanged-lines shortcut below applies only to a
    // file already on disk.
    const bool found = QFileInfo::exists(configPath(folder));
    lines.load(configPath(folder));
    // A snapshot of the lines before the setValue calls; comparing against it detects whether
    // anything changed.
    const QStringList before = lines.lines();
    lines.setValue(rememberKey, boolText(choice.rememberSelected));
    lines.setValue(everyStartupKey, boolText(choice.everyStartup));
    lines.setValue(selectedKey, choice.selected);
    lines.setValue(toolbarTypeKey, QString::number(choice.toolbarType));
    // A file without the line shows the guide: one is added only when it is to stay shut.
    if (!choice.showGuide || !lines.value(showGuideKey).isEmpty())
        lines.setValue(showGuideKey, boolText(choice.showGuide));
    // Each normal start selects the same choice again: a file that holds it already is not written (and
    // the disk not synced) anew.
    if (found && lines.lines() == before)
        return SysResult::success();
    return lines.save(configPath(folder));
}

QString PreferenceFiles::ProfilePath(const QString &folder, const QString &name)
{
    // A profile of that name in any case is the same profile.
    const QString fileName = name + extension;
    // For example, "Hero" finds an existing "hero.prf" and returns that path. Without a match, the
    // new path uses the name as typed.
    const QStringList files = QDir(folder).entryList(QDir::Files);
    for (const QString &file : files) {
        if (file.compare(fileName, Qt::CaseInsensitive) == 0)
            return QDir(folder).filePath(file);
    }
    return QDir(folder).filePath(fileName);
}

bool PreferenceFiles::ValidProfileName(const QString &name)
{
    // Any "..", not just a whole path step, is refused: "a..b" is rejected, as are blank names.
    return !name.trimmed().isEmpty() && !name.contains(u'/') && !name.contains(u'\\')
        && !name.contains(QLatin1String(".."));
}

QStringList PreferenceFiles::ProfileNames(const QString &folder)
{
    QStringList names;
    // Sorted by name ignoring case. Matching the extension also ignores case, so "Main.PRF" lists
    // as "Main".
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &file : files) {
        if (file.fileName().endsWith(extension, Qt::CaseInsensitive))
            names.append(file.fileName().chopped(extension.size()));
    }
    return names;
}

bool PreferenceFiles::ReadProfile(const QString &path, Profile &profile)
{
    // The description is always rebuilt, while the boxes keep their names and the order the caller
    // gave.
    profile.description.clear();
    const bool found = QFileInfo::exists(path);
    if (!found) {
        // A new profile ticks every toolbar and the first five options. Options beyond the fifth
        // keep the tick the caller passed in.
        for (Item &toolbar : profile.toolbars)
            toolbar.ticked = true;
        for (int i = 0; i < profile.options.size() && i < 5; ++i)
            profile.options[i].ticked = true;
    } else {
        NameValueLines lines;
        lines.load(path);
        // Reads Desc_1, Desc_2 and so on until the first empty value. WriteProfile stores a blank
        // line as " ", so a gap does not end the description early.
        for (int i = 1;; ++i) {
            const QString line = lines.value(QStringLiteral("Desc_%1").arg(i));
            if (line.isEmpty())
                break;
            profile.description.append(line);
        }
        for (Item &toolbar : profile.toolbars)
            toolbar.ticked = visibility(lines.value(QStringLiteral("tb_") + toolbar.name)) == 1;
        for (Item &option : profile.options) {
            // An option with no line keeps the tick it came with. One with a line is ticked only
            // by the value "1".
            if (lines.lineOf(QStringLiteral("main_") + option.name) >= 0)
                option.ticked = lines.value(QStringLiteral("main_") + option.name) == QLatin1String("1");
        }
        profile.creatureListBy = lines.value(creatureListKey);
    }
    // The fixed options are applied after both branches, so new and existing profiles alike obey
    // them.
    for (Item &option : profile.options) {
        if (IsFixedOff(option.name))
            option.ticked = false;
        else if (IsFixedOn(option.name))
            option.ticked = true;
    }
    return found;
}

SysResult PreferenceFiles::WriteProfile(const QString &path, const Profile &profile)
{
    // The lines start empty rather than loaded, so the written file holds only the boxes, the
    // creature-list view and the description.
    NameValueLines lines;
    for (const Item &toolbar : profile.toolbars)
        lines.setValue(QStringLiteral("tb_") + toolbar.name,
            toolbar.ticked ? QStringLiteral("vis=1") : QStringLiteral("vis=0"));
    for (const Item &option : profile.options)
        lines.setValue(
            QStringLiteral("main_") + option.name, option.ticked ? QStringLiteral("1") : QStringLiteral("0"));
    lines.setValue(creatureListKey, profile.creatureListBy);
    // Descriptions are numbered from 1, matching what ReadProfile looks for.
    for (int i = 0; i < profile.description.size(); ++i) {
        // A blank keeps an empty line, so the description reads back without a gap.
        const QString &line = profile.description.at(i);
        lines.setValue(QStringLiteral("Desc_%1").arg(i + 1), line.isEmpty() ? QStringLiteral(" ") : line);
    }
    return lines.save(path);
}

std::optional<bool> PreferenceFiles::StoredOption(const QString &path, const QString &option)
{
    if (!QFileInfo::exists(path))
        return std::nullopt;
    NameValueLines lines;
    lines.load(path);
    const QString key = QStringLiteral("main_") + option;
    // A missing line gives none, which is distinct from a line "0", which gives false.
    if (lines.lineOf(key) < 0)
        return std::nullopt;
    return lines.value(key) == QLatin1String("1");
}

SysResult PreferenceFiles::KeepOption(const QString &path, Profile boxes, const QString &option, bool ticked)
{
    // The boxes arrive by value, so the caller's profile is left untouched. A missing file is not
    // an error here: ReadProfile fills the boxes with the new-profile defaults.
    ReadProfile(path, boxes);
    for (Item &item : boxes.options) {
        // A fixed option, or a name that matches no box, leaves the ticks as read, but the profile
        // is still written back.
        if (item.name == option && !IsFixedOff(option) && !IsFixedOn(option))
            item.ticked = ticked;
    }
    return WriteProfile(path, boxes);
}

bool PreferenceFiles::IsFixedOff(const QString &option)
{
    return option == QLatin1String("Save Window Positions") || option == QLatin1String("Auto Undock");
}

bool PreferenceFiles::IsFixedOn(const QString &option)
{
    return option == QLatin1String("Core Rules Editing");
}
