#pragma once

#include "platform/PlatformCoreGlobal.h"

#include <QByteArray>
#include <QString>
#include <optional>

// The types of a host function, named the program's way: "Func", then one letter per type, each
// after an underscore, the result first and then the parameters in order. "i" is a 32-bit signed
// integer, "s" a text, "v" any value (an object included).
class PLATFORM_CORE_EXPORT TScriptSignature
{
public:
    // Only the signature names the program uses are known; any other name gives nothing.
    // Names are compared exactly.
    static std::optional<TScriptSignature> Find(const QString &name);

    char Result() const { return m_result; }
    const QByteArray &Parameters() const { return m_parameters; }

private:
    TScriptSignature(char result, QByteArray parameters);

    char m_result;
    QByteArray m_parameters;
};
