/*
 * Keeps one table from screen class names to factories: registerClass fills it and create reads
 * it. The table is a function-local static, so it exists before the first registration made from
 * any static initializer.
 */
#include "qorparts/ScreenRegistry.h"

#include <QHash>

namespace {

QHash<QString, ScreenRegistry::Factory> &factories()
{
    static QHash<QString, ScreenRegistry::Factory> registry;
    return registry;
}

} // namespace

bool ScreenRegistry::registerClass(const QString &className, Factory factory)
{
    if (className.isEmpty() || !factory || factories().contains(className))
        return false;
    factories().insert(className, std::move(factory));
    return true;
}

bool ScreenRegistry::isRegistered(const QString &className)
{
    return factories().contains(className);
}

QWidget *ScreenRegistry::create(const QString &className)
{
    const auto found = factories().constFind(className);
    return found == factories().constEnd() ? nullptr : (*found)();
}
