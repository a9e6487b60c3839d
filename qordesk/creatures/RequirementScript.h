#pragma once

#include "qordesk/creatures/CreaturesGlobal.h"

#include <QString>

// The one script block that tells which classes and feats a creature qualifies for: each row's
// requirement expression adds "row=1:" or "row=0:" to a text that starts with "[Class]:" and goes on
// with "[Feats]:"; the block's value is that text.
class QORDESK_CREATURES_EXPORT RequirementScript
{
public:
    RequirementScript();

    // An empty requirement qualifies every creature.
    static QString Expression(const QString &requirement);
    void AddClass(int row, const QString &requirement);
    // Starts the feats' part; the rows that follow are feat rows.
    void BeginFeats();
    void AddFeat(int row, const QString &requirement);
    // Closes the block; the text is complete after it.
    void End();
    const QString &Text() const { return m_text; }

    // The classes' part of an evaluated result: what stands before "[Feats]".
    static QString ClassSection(const QString &result);
    // The feats' part: from the fifth character after the start of "[Feats]" on, at most 10000.
    static QString FeatSection(const QString &result);
    // Whether the row qualifies by its section: the number after ":row=" is 1, or the key is absent.
    static bool Qualifies(const QString &section, int row);
    // A feat's status in the level-up list: 0 can be taken, 1 taken and still qualifies, 2 not taken
    // and does not qualify, 3 taken but no longer qualifies.
    static int FeatStatus(bool taken, bool qualifies);

private:
    void addRow(int row, const QString &requirement);

    QString m_text;
};
