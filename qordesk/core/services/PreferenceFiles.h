#pragma once

#include "qordesk/core/CoreGlobal.h"

#include "platform/sys/SysResult.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The preferences file "qor.cfg" (which profile to use and how the program starts) and the profile files
// "<name>.prf" beside it in the program's folder, each holding the main toolbars and options a profile
// wants, its creature-list view and its description.
class QORDESK_CORE_EXPORT PreferenceFiles
{
public:
    static const char *const configFileName; // "qor.cfg"

    struct Choice
    {
        bool rememberSelected = true;
        bool everyStartup = true;
        QString selected;
        int toolbarType = 0;
        bool showGuide = true; // the guide opens at start
    };

    // A named box of the profile and whether it is ticked.
    struct Item
    {
        QString name;
        bool ticked = false;
    };

    struct Profile
    {
        QList<Item> toolbars;
        QList<Item> options;
        QString creatureListBy; // empty when no view is chosen
        QStringList description;
    };

    // None when the file does not exist, or when it is damaged: it is then set aside (DamagedFile) and the
    // log says so.
    static std::optional<Choice> ReadChoice(const QString &folder);
    // Rewrites the lines of the choice and keeps any other.
    static SysResult WriteChoice(const QString &folder, const Choice &choice);

    // The profile's file; an existing one whose name differs only in case is that profile's.
    static QString ProfilePath(const QString &folder, const QString &name);
    // A profile is a file of the program's folder: a name with a path separator or ".." is refused.
    static bool ValidProfileName(const QString &name);
    // The names of the folder's "*.prf" files without the extension, sorted.
    static QStringList ProfileNames(const QString &folder);

    // Reads the profile into the boxes given (their names stay, their ticks follow the file); false when
    // the file does not exist, the boxes then taking the defaults of a new profile.
    static bool ReadProfile(const QString &path, Profile &profile);
    static SysResult WriteProfile(const QString &path, const Profile &profile);
    // One main option as the profile's file holds it; none without a file or a line for it.
    static std::optional<bool> StoredOption(const QString &path, const QString &option);
    // Rewrites the profile with the one option changed; a profile without a file starts from the
    // defaults of a new one (the boxes given name its toolbars and options).
    static SysResult KeepOption(const QString &path, Profile boxes, const QString &option, bool ticked);

    // The options a profile cannot change: off and fixed, or on and fixed.
    static bool IsFixedOff(const QString &option);
    static bool IsFixedOn(const QString &option);
};
