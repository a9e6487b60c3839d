#pragma once

#include "platform/PlatformCoreGlobal.h"

#include "platform/script/TScriptError.h"

#include <QJSEngine>
#include <QObject>
#include <QSet>
#include <QVariant>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TScriptBridge;
class TScriptWatchdog;

// The engine of the rule scripts: one QJSEngine with the host's services around it. Several
// engines live side by side without sharing anything.
//
// What a script sees:
// - Its own globals and JavaScript's built-ins. They always win over everything the host offers.
// - Host functions (RegisterFunc): global functions whose arguments and result are converted by
//   the letters of their signature: "i" ToInt32 of the value, "s" the value as text (undefined
//   and null give ""), "v" the value as it is. A missing argument counts as undefined.
// - Constants (RegisterConst) and named objects (AddObject) as globals.
// - A Qt object shows its Qt properties, invokable methods, slots and signals under their C++
//   names. Any other member name first looks for an indexed property registered for the object's
//   class, then for a descendant with that objectName (depth first, as QObject::findChild), so
//   `formMain.butClose.text` reads the text of the button named "butClose". Descendants and any
//   Qt object the host hands over are shown the same way; Qt objects that a Qt property or an
//   invokable returns are plain Qt objects without the name lookup.
// - An indexed property is read and written with one bracket per index, in the registered order:
//   `grid.Cell[2][5]` reads column 2, row 5, and `grid.Cell[2][5] = "x"` writes it.
// - Any other identifier is asked of the host. The id callback claims a name by setting an id
//   other than NoVarId (the program uses 99); reading the name then calls the read callback with
//   that id, assigning to it the write callback (`+=` and `++` do both). A name nobody claims is
//   the script's own: reading it is a ReferenceError, assigning to it makes a script global.
//   Strict-mode code cannot assign to host names. `this.name` at the top level is the same lookup.
//   The global object's hidden member "\u0001readVariables" (an array of names) reads several host
//   names in one call, with undefined for each one nobody claims rather than an error.
//
// Values (QVariant on the C++ side):
// - An invalid QVariant is undefined; QVariant::fromValue(nullptr) is null (TScriptValues).
// - bool, int, double and QString are themselves; a script number that is a whole number in the
//   32-bit range arrives as int, any other as double.
// - QDateTime and QDate go to the scripts as days since 30 December 1899 and come back as the
//   double the script holds (TScriptValues::DaysToDateTime); a script Date arrives as QDateTime.
// - QByteArray and ArrayBuffer convert into each other.
// - QVariantList and QStringList go to the scripts as new arrays, QVariantMap and QVariantHash
//   as new objects.
// - A QObject pointer goes to the scripts as a Qt object (above) and comes back as QObject*. The
//   engine never owns a Qt object.
// - Every other script object, arrays and functions included, arrives as a TScriptObject handle;
//   handed back to a script it is the same object.
//
// Errors never leave as C++ exceptions. Whatever a script throws out of Run, Evaluate,
// CallFunction or a handle's calls is reported through the error callback and kept as
// LastError(); the call then gives an invalid QVariant. A C++ exception out of a host function or
// a callback becomes a script Error with the exception's message. Calls nest: a host function may
// run scripts on the same engine.
//
// Stopping: Stop() may be called from any thread, or from an event loop that a host function
// runs; with a time limit a watchdog thread stops a run that takes longer (a wait in an event loop,
// such as a question to the user, starts the limit again unless TimesWaits), and with a memory limit
// one during which the process grows by more. A stop unwinds the whole script stack and every call in
// it fails (Failed()); only a stop by a limit is reported as an error, which names the limit. A run
// started after the stop, such as a reload from a host function, runs. Everything else belongs to the
// thread that created the engine.
class PLATFORM_CORE_EXPORT TDCScripter : public QObject
{
    Q_OBJECT
public:
    static constexpr int NoVarId = -1;
    static inline const QString ScriptFileName = QStringLiteral("script");
    static inline const QString EvaluateFileName = QStringLiteral("expression");
    // The engine's name for a text a script handed to its own eval.
    static inline const QString EvalCodeFileName = QStringLiteral("eval code");
    // The name under which confined work's code (a player's command) runs.
    static inline const QString ConfinedFileName = QStringLiteral("confined code");

    using GetUserVarIdHandler = std::function<void(TDCScripter &engine, const QString &name, int &id)>;
    using GetUserVarHandler
        = std::function<void(TDCScripter &engine, const QString &name, int id, QVariant &value)>;
    using SetUserVarHandler
        = std::function<void(TDCScripter &engine, const QString &name, int id, const QVariant &value)>;
    using ErrorHandler = std::function<void(TDCScripter &engine, const TScriptError &error)>;
    using HostFunction = std::function<QVariant(const QVariantList &args)>;
    using IndexedRead = std::function<QVariant(QObject *object, const QVariantList &indices)>;
    using IndexedWrite
        = std::function<void(QObject *object, const QVariantList &indices, const QVariant &value)>;

    explicit TDCScripter(QObject *parent = nullptr);
    ~TDCScripter() override;

    // The script text. Replacing it changes nothing until Run.
    const QString &Script() const { return m_script; }
    void SetScript(const QString &text);
    // Runs the script text's top level. The globals an earlier run left are cleared first; the
    // named objects, host functions and constants stay. False when the script failed.
    bool Run();
    // Stops the running script. A stop asked while nothing runs is forgotten when the next run starts.
    void Stop();
    bool Running() const { return m_depth > 0; }
    // Whether the running script is being stopped; any thread may ask. A host function that works for
    // long asks now and then and returns early, since the stop cannot reach into it.
    bool StopRequested() const { return m_engine.isInterrupted(); }
    // Milliseconds a run may take before the watchdog stops it; 0, the default, for no limit.
    int TimeLimit() const { return m_timeLimit; }
    void SetTimeLimit(int msecs) { m_timeLimit = msecs; }
    // A host function that works through many like steps (one per imported creature) gives each step
    // the whole limit: the limit is there to stop one step that runs away, not a long list of short ones.
    // Does nothing while no run goes or once the run was stopped.
    void StartTimeLimitAgain();
    // Whether a wait in an event loop counts against the time limit too; off, the default, a wait is not
    // timed and the limit starts again when the loop wakes. On for work that no one at this machine
    // answers, such as a player's command.
    bool TimesWaits() const { return m_timesWaits; }
    void SetTimesWaits(bool on) { m_timesWaits = on; }
    // Bytes the process may grow by while a run lasts before the watchdog stops it; 0 for no limit.
    qint64 MemoryLimit() const;
    void SetMemoryLimit(qint64 bytes);

    // Calls a global function of the script, or evaluates a text at the top level.
    QVariant CallFunction(const QString &name, const QVariantList &args = {});
    QVariant Evaluate(const QString &text);
    // Evaluates work that no one at this machine answers (a player's command) as confined code: the code
    // it runs or makes (through eval, the Function constructors, bind) runs in its file's frames.
    QVariant EvaluateConfined(const QString &text);
    // Whether code of such work is on the running script's stack: a function it left behind, called later
    // by the program, is.
    bool ConfinedCodeOnStack();
    // Whether the last finished Run, Evaluate, CallFunction or handle call failed.
    bool Failed() const { return m_failed; }
    const TScriptError &LastError() const { return m_lastError; }

    // A Qt object under a global name, replacing what the name held. The object stays the caller's.
    void AddObject(const QString &name, QObject *object);
    // Work that must leave no code behind (a player's command) runs between these: the functions,
    // accessors and prototypes it changed in what the engine's globals, the built-ins and the `roots`
    // (values the program keeps outside the globals) lead to are put back; a value it put in place that
    // brings code is taken out. With `undo`, or when the work would take the keys all such work gave the
    // objects that were there before it (net, counted since the last Run) past `addedKeysBound` (less than 0
    // for no bound), the work's data goes too and everything is as it was before it.
    struct Restored
    {
        // For each root, given as it is now, whether a value bringing code took its place, or the work was
        // undone and another value did: the caller puts that one back.
        QList<bool> rootsReplaced;
        // For each root, the value to put back: the one given to KeepCode, or the copy the undo put in its place.
        QVariantList rootsBack;
        // Keys the work gave the objects that were there before it, net (less than 0 when it took more away).
        qint64 keysAdded = 0;
        bool undone = false;
    };
    void KeepCode(const QVariantList &roots = {});
    Restored RestoreCode(const QVariantList &rootsNow = {}, bool undo = false, qint64 addedKeysBound = -1);
    // The keys work run between KeepCode and RestoreCode gave, and kept in, objects that were there before it,
    // net: work taking keys away makes room.
    qint64 KeysAddedByConfinedWork() const { return m_keysAddedByConfinedWork; }
    // Whether the watchdog stopped the last run (for its time or its memory).
    bool StoppedByWatchdog() const;
    // Frees what no script reaches any more, now.
    void CollectGarbage() { m_engine.collectGarbage(); }
    void RemoveObject(const QString &name);
    // A host function under a known signature name; an unknown signature registers nothing.
    bool RegisterFunc(const QString &name, const QString &signature, HostFunction function);
    void RegisterConst(const QString &name, const QVariant &value);
    // A host procedure whose only parameter is a string list of the script's (an array, or an object
    // with an Add method): the call adds each of the texts `names` gives to it.
    bool RegisterStringListFunc(const QString &name, std::function<QStringList()> names);
    // An indexed property of every Qt object of the class (or a subclass).
    void RegisterIndexedProperty(const QMetaObject &objectClass, const QString &name, int indexCount,
        IndexedRead read, IndexedWrite write);

    void SetOnGetUserVarID(GetUserVarIdHandler handler) { m_getUserVarId = std::move(handler); }
    void SetOnGetUserVar(GetUserVarHandler handler) { m_getUserVar = std::move(handler); }
    void SetOnSetUserVar(SetUserVarHandler handler) { m_setUserVar = std::move(handler); }
    void SetOnError(ErrorHandler handler) { m_onError = std::move(handler); }

    // The value conversions described above.
    QJSValue ToScript(const QVariant &value);
    QVariant FromScript(const QJSValue &value);

    // Names the text a call hands to a script function that runs it through eval: while one lives (they
    // nest; the innermost counts), an error in eval code takes its failing line and the lines around it
    // from that text, as an error in the script text does from the script.
    class PLATFORM_CORE_EXPORT EvalSource
    {
    public:
        EvalSource(TDCScripter &engine, const QString &text);
        ~EvalSource();
        EvalSource(const EvalSource &) = delete;
        EvalSource &operator=(const EvalSource &) = delete;

    private:
        TDCScripter &m_engine;
    };

private:
    friend class TScriptBridge;
    friend class TScriptObject;

    struct HostFunctionEntry
    {
        QString name;
        char result;
        QByteArray parameters;
        HostFunction function;
    };
    struct IndexedProperty
    {
        const QMetaObject *objectClass;
        QString name;
        int indexCount;
        IndexedRead read;
        IndexedWrite write;
    };

    // Called through the bridge from inside a running script.
    QJSValue ReadVariable(const QString &name);
    QJSValue ReadVariables(const QStringList &names);
    // Whether the host claims the name; its value then goes to `value`.
    bool ReadClaimed(const QString &name, QJSValue &value);
    bool WriteVariable(const QString &name, const QJSValue &value);
    QJSValue CallHost(int id, const QJSValueList &args);
    QJSValue Member(const QJSValue &target, const QString &name);
    QJSValue ReadIndexed(const QJSValue &target, int id, const QJSValue &indices);
    void WriteIndexed(const QJSValue &target, int id, const QJSValue &indices, const QJSValue &value);
    // The refusal a script gets on reaching a window while windows are refused (a player's command
    // runs); empty when none is in force.
    QString GateWindow(const QJSValue &target, const QString &member);
    // Eval of confined work: the text as global code of the confined file; what it throws goes on.
    QJSValue EvaluateConfinedCode(const QString &text);

    // What the handles do, guarded like every other call.
    QVariant CallMember(const QJSValue &object, const QString &method, const QVariantList &args);
    QVariant GetMember(const QJSValue &object, const QString &name);
    void SetMember(const QJSValue &object, const QString &name, const QVariant &value);

    // Runs the work as one step of a (possibly nested) run and reports its error.
    template<typename Work> QVariant Guarded(Work work);
    QVariant CallCatching(const QJSValue &function, const QString &name, const QJSValue &self,
        const QVariantList &args, TScriptError &error);
    // Takes what a script threw and left pending; false when nothing was.
    bool Caught(TScriptError &error);
    QVariant EvaluateText(const QString &text, const QString &fileName, TScriptError &error);
    TScriptError ErrorFrom(const QJSValue &thrown, const QStringList &trace, const QString &evaluated) const;
    void ClearScriptGlobals();
    QJSValue WrapObject(QObject *object);
    QVariant ArgumentFrom(char letter, const QJSValue &value);
    QJSValue ResultTo(char letter, const QVariant &value);

    QJSEngine m_engine;
    std::unique_ptr<TScriptBridge> m_bridge;
    std::unique_ptr<TScriptWatchdog> m_watchdog;
    QJSValue m_wrapObject;
    QJSValue m_keepCode;
    QJSValue m_restoreCode;
    QJSValue m_keptCode;
    qint64 m_keysAddedByConfinedWork = 0;
    QJSValue m_confinedOnStack;
    QJSValue m_setConfined;
    bool m_confinedRan = false;
    bool m_confined = false;
    QJSValue m_makeIndexer;
    QJSValue m_makeHostFunction;
    QJSValue m_isArrayBuffer;
    QString m_script;
    QString m_lastEvaluated;
    QStringList m_evalSources;
    QSet<QString> m_hostGlobals;
    QSet<QString> m_objectNames;
    std::vector<HostFunctionEntry> m_hostFunctions;
    std::vector<IndexedProperty> m_indexedProperties;
    GetUserVarIdHandler m_getUserVarId;
    GetUserVarHandler m_getUserVar;
    SetUserVarHandler m_setUserVar;
    ErrorHandler m_onError;
    TScriptError m_lastError;
    int m_depth = 0;
    int m_timeLimit = 0;
    bool m_timesWaits = false;
    bool m_failed = false;
};
