/*
 * Keeps one process-wide list of components and their script names, and mirrors each addition and
 * removal into the rule engine while a host exists. Lookups scan the list linearly by component
 * pointer, so a destroyed component's pair stays listed and is still counted.
 */
#include "qordesk/core/script/ScriptObjects.h"

#include "qordesk/core/script/ScriptHost.h"

#include <QList>

namespace {

QList<ScriptObjectPair> &pairs()
{
    static QList<ScriptObjectPair> list;
    return list;
}

qsizetype indexOf(const QObject *component)
{
    // A component that was destroyed leaves its pair behind with no component; nothing is found by it.
    if (!component)
        return -1;
    for (qsizetype i = 0; i < pairs().size(); ++i)
        if (pairs()[i].component == component)
            return i;
    return -1;
}

} // namespace

bool ScriptObjects::Add(QObject *component, const QString &name)
{
    if (!component || indexOf(component) >= 0)
        return false;
    pairs().append(ScriptObjectPair { component, name });
    // With no host yet, the pair is only recorded here and the engine is not told of it in this
    // call.
    if (scriptHost)
        scriptHost->script2.AddObject(name, component);
    return true;
}

void ScriptObjects::Remove(QObject *component)
{
    const qsizetype index = indexOf(component);
    if (index < 0)
        return;
    // The engine entry is removed by the recorded name, not by the component.
    if (scriptHost)
        scriptHost->script2.RemoveObject(pairs()[index].name);
    pairs().removeAt(index);
}

QString ScriptObjects::NameOf(const QObject *component)
{
    const qsizetype index = indexOf(component);
    return index < 0 ? QString() : pairs()[index].name;
}

int ScriptObjects::Count()
{
    return int(pairs().size());
}

bool AddScriptObject(QObject *component, const QString &name)
{
    return ScriptObjects::Add(component, name);
}

void RemoveScriptObject(QObject *component)
{
    ScriptObjects::Remove(component);
}
