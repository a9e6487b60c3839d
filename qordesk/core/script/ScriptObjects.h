#pragma once

#include "qordesk/core/CoreGlobal.h"

#include <QPointer>
#include <QString>

class QObject;

// A component shown to the rule scripts under a name.
struct QORDESK_CORE_EXPORT ScriptObjectPair
{
    QPointer<QObject> component;
    QString name;
};

// Components shown to the rule scripts: the main window, the creature data module and screens opened
// with a script name. A component is exposed under one name only, its first.
class QORDESK_CORE_EXPORT ScriptObjects
{
public:
    // Adds the component to the rule engine under the name; false, changing nothing, when the component
    // is exposed already.
    static bool Add(QObject *component, const QString &name);
    // Takes the component's name out of the rule engine; nothing for a component that is not exposed.
    static void Remove(QObject *component);
    // The name the component is exposed under; empty when it is not.
    static QString NameOf(const QObject *component);
    static int Count();
};

QORDESK_CORE_EXPORT bool AddScriptObject(QObject *component, const QString &name);
QORDESK_CORE_EXPORT void RemoveScriptObject(QObject *component);
