/*
 * Recognises host function signature names from a fixed list and splits each one into a result
 * letter and parameter letters.
 */
#include "platform/script/TScriptSignature.h"

#include <QStringList>

namespace {

const QStringList knownNames = {
    "Func_i",
    "Func_s",
    "Func_i_i",
    "Func_s_i",
    "Func_i_s",
    "Func_s_s",
    "Func_s_s_i",
    "Func_s_s_s",
    "Func_s_s_s_s",
    "Func_i_s_s",
    "Func_i_s_i",
    "Func_i_s_i_i",
    "Func_i_s_s_i",
    "Func_v_s",
    "Func_v_s_s",
    "Func_i_s_v",
    "Func_i_v_s",
    "Func_v_v_i_i",
    "Func_i_i_i",
};

} // namespace

TScriptSignature::TScriptSignature(char result, QByteArray parameters)
    : m_result(result)
    , m_parameters(std::move(parameters))
{
}

std::optional<TScriptSignature> TScriptSignature::Find(const QString &name)
{
    if (!knownNames.contains(name))
        return std::nullopt;
    // "Func_r_p1_p2": every letter sits after an underscore.
    QByteArray letters;
    // For "Func_s_s_i" the letters sit at 5, 7 and 9, giving "ssi": result 's', parameters "si".
    for (qsizetype i = 5; i < name.size(); i += 2)
        letters += name.at(i).toLatin1();
    // letters is never empty, because every known name has at least one letter after "Func_".
    return TScriptSignature(letters.at(0), letters.mid(1));
}
