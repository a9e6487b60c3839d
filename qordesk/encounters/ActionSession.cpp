/*
 * Drives the current creature's action object in the rule library. Each user step fetches the
 * action again by script and calls or sets one of its members. Refresh then runs onGetInput and
 * copies the shown members into an ActionView. The static ShownActionCreatureID and
 * ShownActionRound, shared by every session, record what the action was last built for, so Sync
 * re-creates it only when the creature or round changes. s_syncing and m_refreshing stop re-entry
 * while a synchronisation or a refresh is running.
 */
#include "qordesk/encounters/ActionSession.h"

#include "platform/script/TScriptValues.h"
#include "qordesk/core/data/DenyAutoBeingUpdate.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/records/CreatureRecords.h"
#include "qordesk/core/script/LeadingInteger.h"
#include "qordesk/core/script/ScriptFlags.h"
#include "qordesk/core/services/QORmanager.h"
#include "qordesk/encounters/ActionScripts.h"
#include "qordesk/encounters/RoundSteps.h"

#include <QRegularExpression>
#include <QScopeGuard>

#include <cmath>

int ActionSession::ShownActionCreatureID = -1;
int ActionSession::ShownActionRound = -1;
bool ActionSession::s_syncing = false;

namespace {

// An invalid value and a script null both count as absent, so the readers below give 0 or empty
// text for them.
bool present(const QVariant &value)
{
    return value.isValid() && !TScriptValues::IsNull(value);
}

// A script value as a number: its leading integer for a text, 0 for none.
int number(const QVariant &value)
{
    if (!present(value))
        return 0;
    if (value.metaType().id() == QMetaType::QString)
        return leadingInteger(value.toString());
    // A bool gives 1 or 0. Any other value is truncated toward zero, so 2.9 gives 2.
    if (value.metaType().id() == QMetaType::Bool)
        return value.toBool() ? 1 : 0;
    return static_cast<int>(value.toDouble());
}

QString text(const QVariant &value)
{
    return present(value) ? value.toString() : QString();
}

// Whether a modifier's adjustment reads as a number (a whole number when it is a text).
bool readsAsNumber(const QVariant &value)
{
    if (!present(value))
        return false;
    // A text must pass IsRoll, so "+3" reads but "3.5" or "d6" do not. Other values need a finite
    // double, so NaN and infinity fail.
    if (value.metaType().id() == QMetaType::QString)
        return ActionSession::IsRoll(value.toString());
    bool isNumber = false;
    const double number = value.toDouble(&isNumber);
    return isNumber && std::isfinite(number);
}

TScriptObject objectOf(const QVariant &value)
{
    return value.canConvert<TScriptObject>() ? value.value<TScriptObject>() : TScriptObject();
}

} // namespace

bool ActionSession::Fetch()
{
    // Cleared first, so a failed fetch leaves HasAction false instead of keeping the previous
    // action.
    m_action = TScriptObject();
    QVariant value;
    if (!manager || !manager->RunScript(ActionScripts::CurrentAction, &value) || !present(value))
        return false;
    m_action = objectOf(value);
    return m_action.IsValid();
}

QVariant ActionSession::member(const TScriptObject &object, const QString &name)
{
    return object.Get(name);
}

void ActionSession::call(const QString &method, const QVariantList &args)
{
    if (!m_action.IsValid())
        return;
    // The action's own writes to the creature must not start a synchronisation inside the call.
    DenyAutoBeingUpdate deny;
    m_action.Call(method, args);
}

ActionSide ActionSession::side(const TScriptObject &action, const char *prefix, const ActionSide &before, QStringList *bad)
{
    const QString p = QLatin1String(prefix);
    ActionSide side;
    side.rollDesc = text(action.Get(p + QStringLiteral("RollDesc")));
    side.rollResult = text(action.Get(p + QStringLiteral("RollResult")));
    side.adjusted = text(action.Get(p + QStringLiteral("Adjusted")));
    // The choice list sits under <prefix>OptChoices.choices. Each choice's desc becomes one option
    // line, in order.
    const TScriptObject choices = objectOf(objectOf(action.Get(p + QStringLiteral("OptChoices"))).Get(QStringLiteral("choices")));
    for (int i = 0, n = choices.Length(); i < n; ++i)
        side.options.append(text(objectOf(choices.At(i)).Get(QStringLiteral("desc"))));
    side.option = number(action.Get(p + QStringLiteral("OptChoice")));
    const TScriptObject mods = objectOf(action.Get(p + QStringLiteral("Mods")));
    for (int i = 0, n = mods.Length(); i < n; ++i) {
        const TScriptObject mod = objectOf(mods.At(i));
        const QVariant num = mod.IsValid() ? mod.Get(QStringLiteral("num")) : QVariant();
        if (readsAsNumber(num)) {
            side.modifiers.append({ text(mod.Get(QStringLiteral("desc"))), number(num),
                number(mod.Get(QStringLiteral("inc"))) != 0 });
            continue;
        }
        // An unreadable row takes row i of the previous view. If that view had fewer rows, it
        // takes a default modifier (empty desc, 0, not included).
        const ActionModifier kept = before.modifiers.value(i);
        if (bad) {
            const QString desc = mod.IsValid() ? text(mod.Get(QStringLiteral("desc"))) : QString();
            // The row is named by its own desc when it has one, else by the kept row's desc.
            bad->append(desc.isEmpty() ? kept.desc : desc);
        }
        side.modifiers.append(kept);
    }
    return side;
}

const ActionView &ActionSession::Refresh()
{
    // A script call that leads back into Refresh gets the last view unchanged instead of
    // recursing.
    if (m_refreshing)
        return m_view;
    m_refreshing = true;
    // Clears the flag on every return path, including the early one when no action is found.
    const auto release = qScopeGuard([this] { m_refreshing = false; });
    m_view.notice.clear();
    if (!Fetch()) {
        m_view.present = false;
        return m_view;
    }
    // Every member below is read only after onGetInput has run on the action.
    call(QStringLiteral("onGetInput"));
    ActionView view;
    view.present = true;
    view.done = number(m_action.Get(QStringLiteral("done"))) != 0;
    view.desc = text(m_action.Get(QStringLiteral("desc")));
    view.expr = text(m_action.Get(QStringLiteral("expr")));
    // Only the opponent's unreadable modifiers are reported. Each side falls back to the same side
    // of the previous view.
    view.main = side(m_action, "main", m_view.main, nullptr);
    view.opp = side(m_action, "opp", m_view.opp, &view.badModifiers);
    view.resultDesc = text(m_action.Get(QStringLiteral("mainResultDesc")));
    view.result = text(m_action.Get(QStringLiteral("mainResult")));
    view.opponent = text(m_action.Get(QStringLiteral("oppName")));
    view.actionDesc = text(m_action.Get(QStringLiteral("actionDesc")));
    view.aooVulnerable = number(m_action.Get(QStringLiteral("AOOvuln"))) != 0;
    // A notice is shown once: the action forgets it when it is read.
    view.notice = text(m_action.Get(QStringLiteral("notice")));
    // Blanking it on the script object makes the next Refresh read an empty notice.
    if (!view.notice.isEmpty())
        m_action.Set(QStringLiteral("notice"), QString());
    // The view is built in a local and assigned whole, so View never shows a mix of old and new
    // members.
    m_view = view;
    return m_view;
}

bool ActionSession::Sync(bool start, const std::function<void()> &beforeCreate)
{
    if (s_syncing || !AutoBeingUpdate || !manager || !dmDb)
        return false;
    s_syncing = true;
    const auto release = qScopeGuard([] { s_syncing = false; });
    const int id = dmDb->Creatures().CurrentCreatureId();
    const int round = RoundSteps::Round(*dmDb);
    // The same creature in the same round keeps its shown action, so selecting it again does not
    // discard its input.
    if (id == ShownActionCreatureID && round == ShownActionRound)
        return false;
    if (beforeCreate)
        beforeCreate();
    ShownActionCreatureID = id;
    ShownActionRound = round;
    manager->RunScript(ActionScripts::CreateAction(start, id));
    Refresh();
    return true;
}

bool ActionSession::Adopt()
{
    if (s_syncing || !AutoBeingUpdate || !manager || !dmDb)
        return false;
    const ActionView &view = Refresh();
    if (!view.present || view.done)
        return false;
    // Only the creature is recorded, not the round, so a later Sync in a round other than
    // ShownActionRound still re-creates the action.
    ShownActionCreatureID = dmDb->Creatures().CurrentCreatureId();
    return true;
}

void ActionSession::StartStored()
{
    // Reset first, so the next Sync rebuilds even when there is no database to record the creature
    // from.
    ShownActionCreatureID = -1;
    if (manager)
        manager->RunScript(ActionScripts::StartStoredAction);
    if (dmDb)
        ShownActionCreatureID = dmDb->Creatures().CurrentCreatureId();
    Refresh();
}

void ActionSession::Roll(Side which)
{
    if (!Fetch())
        return;
    call(which == Side::Main ? QStringLiteral("mainRollExpr") : QStringLiteral("oppRollExpr"));
    Refresh();
}

bool ActionSession::IsRoll(const QString &text)
{
    // " -4 " and "+7" match; "4d6", "3.5" and an empty text do not.
    static const QRegularExpression whole(QStringLiteral("^\\s*[+-]?\\d+\\s*$"));
    return whole.match(text).hasMatch();
}

bool ActionSession::CommitRoll(Side which, const QString &typed)
{
    if (!IsRoll(typed))
        return false;
    // A valid number with no action still returns true: the text was a roll, although nothing was
    // stored.
    if (!Fetch())
        return true;
    m_action.Set(which == Side::Main ? QStringLiteral("mainRollResult") : QStringLiteral("oppRollResult"),
        leadingInteger(typed));
    // The action recomputes from the typed roll here, and Refresh asks it once more before
    // copying.
    call(QStringLiteral("onGetInput"));
    Refresh();
    return true;
}

void ActionSession::ChooseOption(Side which, int index)
{
    if (!Fetch())
        return;
    call(which == Side::Main ? QStringLiteral("setMainOpt") : QStringLiteral("setOppOpt"), { index });
    Refresh();
}

void ActionSession::SetModifier(Side which, int row, int num, bool inc)
{
    if (!Fetch())
        return;
    const TScriptObject mods
        = objectOf(m_action.Get(which == Side::Main ? QStringLiteral("mainMods") : QStringLiteral("oppMods")));
    // The row indexes the action's current list, which may differ from the shown view;
    // out-of-range rows are ignored.
    if (row < 0 || row >= mods.Length())
        return;
    const TScriptObject mod = objectOf(mods.At(row));
    // Set directly, without a method call; the action takes them into account when Refresh runs
    // onGetInput.
    mod.Set(QStringLiteral("num"), num);
    mod.Set(QStringLiteral("inc"), inc);
    Refresh();
}

void ActionSession::Done()
{
    if (!Fetch())
        return;
    call(QStringLiteral("actionDone"));
    Refresh();
}
