#pragma once

#include "qorparts/QorPartsGlobal.h"

#include <QString>
#include <QWidget>
#include <functional>

// The one registry through which screens are created by their class name. The program registers its
// screen classes once; a class that is not registered cannot be created by name.
class QORPARTS_EXPORT ScreenRegistry
{
public:
    using Factory = std::function<QWidget *()>;

    // A name already taken keeps its first factory (false); an empty name or factory is refused too.
    // The name must be the class name the screen reports, since the screen cache finds screens by it.
    static bool registerClass(const QString &className, Factory factory);

    template<typename Screen> static bool registerClass()
    {
        return registerClass(
            QString::fromLatin1(Screen::staticMetaObject.className()), [] { return new Screen; });
    }

    static bool isRegistered(const QString &className);

    // A new top-level screen of that class, or none for a name that is not registered.
    static QWidget *create(const QString &className);
};
