/*
 * A gtest fixture that owns one TDCScripter engine and appends each error the engine reports to a
 * vector, so tests can count and inspect them. The PrintTo overloads make QVariant, QString and
 * QStringList values readable in failure output. Tests call Load to set and run a script before
 * they use Eval or CallFunction on what it defines.
 */
#pragma once

#include "platform/script/TDCScripter.h"

#include <gtest/gtest.h>
#include <ostream>

// Readable values in test failures.
inline void PrintTo(const QVariant &value, std::ostream *out)
{
    *out << (value.isValid() ? value.typeName() : "invalid") << " " << value.toString().toStdString();
}
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList &list, std::ostream *out)
{
    *out << "[" << list.join(", ").toStdString() << "]";
}

// An engine whose reported errors are collected.
class ScriptFixture : public ::testing::Test
{
protected:
    ScriptFixture()
    {
        // The lambda captures this, so errors collect in the order the engine reports them for the
        // fixture's whole lifetime.
        engine.SetOnError([this](TDCScripter &, const TScriptError &error) { errors.push_back(error); });
    }

    // Loads and runs a script, which must succeed.
    void Load(const QString &text)
    {
        engine.SetScript(text);
        // ASSERT_TRUE in a void helper only returns from Load and does not end the calling test.
        // On failure the engine's last error message is printed.
        ASSERT_TRUE(engine.Run()) << engine.LastError().message.toStdString();
    }

    QVariant Eval(const QString &text) { return engine.Evaluate(text); }

    TDCScripter engine;
    std::vector<TScriptError> errors;
};
