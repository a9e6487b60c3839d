#pragma once

#include "qordesk/core/CoreGlobal.h"

#include "platform/sys/NameValueLines.h"
#include "platform/sys/SysResult.h"

#include <QString>
#include <QStringList>

// The user's own values kept in "personal.dat" in the program's folder: the base of the user's
// record-ID window ("GenerateID") and the user ID stamped on records ("UserID"). The file holds
// name=value lines, names matched without regard to case; lines with other names are kept.
class QORDESK_CORE_EXPORT PersonalData
{
public:
    static const char *const fileName; // "personal.dat"
    static constexpr int defaultIdBase = 100000;
    static constexpr int lowestIdBase = 50; // a lower base is repaired at start
    static const QString defaultUserId; // "TRQ001"
    static const QString noUserId;      // "(none)", shown in place of a missing user ID

    // Reads the file; a missing file is no error and leaves the defaults. A file that cannot be read
    // is reported and also leaves the defaults.
    SysResult load(const QString &path);
    bool fileFound() const { return m_fileFound; }

    int idBase() const { return m_idBase; }
    const QString &userId() const { return m_userId; }
    // The base is at least 1 and the user ID not blank.
    bool usable() const { return m_idBase >= 1 && !m_userId.trimmed().isEmpty(); }
    // What start-up makes of unusable values: a base below 50 becomes 50000, a blank user ID "(none)".
    void repairForStart();
    // The user ID to stamp on records: trimmed, and empty when there is no user name (blanks or
    // "(none)"), so that records keep the user they have.
    QString userIdInForce() const { return userName(m_userId); }
    static QString userName(const QString &typed);

    // New values for the file; the user ID is taken as userName() reads it, and an empty one drops
    // its line.
    void setValues(int idBase, const QString &userId);
    // Writes every line back, replacing the file only once it is complete.
    SysResult save(const QString &path) const;

private:
    NameValueLines m_lines;
    bool m_fileFound = false;
    int m_idBase = defaultIdBase;
    QString m_userId = defaultUserId;
};
