#pragma once

#include "qordesk/encounters/EncountersGlobal.h"

#include "platform/script/TDCScripter.h"
#include "platform/script/TScriptObject.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QORmanager;

// One modifier of an action's roll as the window shows it.
struct ActionModifier
{
    QString desc;
    int num = 0;
    bool inc = false;
};

// One side (the creature's own roll, or its opponent's) of an action as the window shows it.
struct ActionSide
{
    QString rollDesc;     // the roll button's caption
    QString rollResult;   // the roll as typed or rolled
    QString adjusted;     // the final roll
    QStringList options;  // the option list
    int option = 0;       // the chosen option
    QList<ActionModifier> modifiers;
};

// What the window shows of an action: a copy made after each step, so the window never reads the script
// object itself.
struct ActionView
{
    bool present = false; // the creature has an action
    bool done = false;
    QString desc, expr, resultDesc, result, opponent, actionDesc;
    bool aooVulnerable = false;
    ActionSide main, opp;
    QString notice; // a message the action has for the user (a dropped target), once
    QStringList badModifiers; // the opponent's modifiers that could not be read, by their description
};

// The current creature's action in the rule library, driven step by step: the window forwards each
// user step here and shows the view that comes back. Every call goes through the manager's script
// runner; without a manager or an action nothing happens.
class QORDESK_ENCOUNTERS_EXPORT ActionSession
{
public:
    enum class Side { Main, Opponent };

    // The creature whose action was last (re)created; -1 makes the next synchronisation run.
    static int ShownActionCreatureID;
    // The round the shown action was built in: a new round builds the same creature's anew.
    static int ShownActionRound;

    // Fetches the current creature's action; false when it has none.
    bool Fetch();
    bool HasAction() const { return m_action.IsValid(); }

    // Asks the action for its input, then copies it into a view (the kept view when there is no action).
    const ActionView &Refresh();
    const ActionView &View() const { return m_view; }

    // The current creature became current (start false) or its action is started (start true): the
    // action is re-created for it unless it is the one shown already; `beforeCreate` runs first (the
    // options page drops its unsaved edits). Nothing while a script runs or a synchronisation is under way.
    bool Sync(bool start, const std::function<void()> &beforeCreate = {});
    // A window that opens takes over the current creature's action as it stands when one is under way
    // (an item just activated); false, and nothing taken, when there is none or it is done.
    bool Adopt();
    // The stored action of the current creature started again on its stored targets.
    void StartStored();

    // The user's steps; each refreshes the view.
    void Roll(Side side);
    // A typed roll, committed (Enter or leaving the edit): its leading integer, then the action's input.
    // False, with nothing changed, when the text is no number.
    bool CommitRoll(Side side, const QString &text);
    void ChooseOption(Side side, int index);
    void SetModifier(Side side, int row, int num, bool inc);
    void Done();

    // A text is a roll when it is a whole number, blanks around it allowed.
    static bool IsRoll(const QString &text);

private:
    void call(const QString &method, const QVariantList &args = {});
    static QVariant member(const TScriptObject &object, const QString &name);
    // A side of the action; a modifier that cannot be read keeps the row it had before, and an
    // opponent's is named in `bad`.
    static ActionSide side(const TScriptObject &action, const char *prefix, const ActionSide &before, QStringList *bad);

    TScriptObject m_action;
    ActionView m_view;
    bool m_refreshing = false;
    static bool s_syncing;
};
