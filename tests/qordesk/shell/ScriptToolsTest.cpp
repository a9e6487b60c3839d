#include "qordesk/shell/TformExpression.h"
#include "qordesk/shell/TformScripChoose.h"
#include "qordesk/shell/TformScripDebug.h"

#include "platform/script/TDCScripter.h"
#include "platform/script/TScriptValues.h"
#include "platform/sys/DialogHook.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

namespace {

QStringList listed(const TformScripChoose &dialog)
{
    QStringList texts;
    for (int row = 0; row < dialog.list->count(); ++row)
        texts.append(dialog.list->item(row)->text());
    return texts;
}

TEST(ScriptChoiceTest, TheAnswerIsTheItemsPlaceInTheTextEvenWhenShownSorted)
{
    TformScripChoose dialog;
    dialog.Fill("Pick", "b:a:c", true);
    EXPECT_EQ(listed(dialog), QStringList({ "a", "b", "c" }));

    DialogHook hook;
    hook.expect(DialogKind::Window, DialogResult::Ok, QStringLiteral("a"));
    EXPECT_EQ(ChooseFromList("Pick", "b:a:c", 1), 1);
    hook.expect(DialogKind::Window, DialogResult::Ok, QStringLiteral("c"));
    EXPECT_EQ(ChooseFromList("Pick", "b:a:c", 0), 2);
    // Without a choice of the user's the first item stands selected.
    hook.expect(DialogKind::Window, DialogResult::Ok);
    EXPECT_EQ(ChooseFromList("Pick", "b:a:c", 0), 0);
}

TEST(ScriptChoiceTest, EmptyPartsAreLeftOutAndCancellingGivesMinusOne)
{
    TformScripChoose dialog;
    dialog.Fill("Pick", " : x : ", false);
    EXPECT_EQ(listed(dialog), QStringList({ "x" }));

    DialogHook hook;
    hook.expect(DialogKind::Window, DialogResult::Cancel);
    EXPECT_EQ(ChooseFromList("Pick", " : x : ", 0), -1);
    hook.expect(DialogKind::Window, DialogResult::Ok);
    EXPECT_EQ(ChooseFromList("Pick", " : ", 0), -1);
}

QString numberedScript(int lines)
{
    QStringList text;
    for (int line = 1; line <= lines; ++line)
        text.append(QStringLiteral("var v%1 = %1;").arg(line));
    return text.join(u'\n');
}

TEST(ScriptErrorWindowTest, TheLinesAroundTheFailingOneAreListedWithTheirNumbers)
{
    struct Case
    {
        int lines;
        int failing;
        const char *first;
        const char *last;
        int count;
    };
    const Case cases[] = {
        { 5, 3, "0001:  var v1 = 1;", "0005:  var v5 = 5;", 5 },
        { 100, 50, "0041:  var v41 = 41;", "0060:  var v60 = 60;", 20 },
        { 100, 1, "0001:  var v1 = 1;", "0011:  var v11 = 11;", 11 },
    };
    for (const Case &c : cases) {
        const QStringList shown = TformScripDebug::NumberedLines(numberedScript(c.lines), c.failing);
        ASSERT_EQ(shown.size(), c.count) << c.failing;
        EXPECT_EQ(shown.first(), c.first);
        EXPECT_EQ(shown.last(), c.last);
    }
}

TEST(ScriptErrorWindowTest, AnErrorOfTheScriptFillsTheWindowAndCountsAsHandled)
{
    TDCScripter engine;
    engine.SetScript(numberedScript(4) + "\nundefinedName + 1;\n");
    TScriptError error;
    engine.SetOnError([&error](TDCScripter &, const TScriptError &e) { error = e; });
    engine.Run();
    ASSERT_FALSE(error.IsEmpty());

    DialogHook hook;
    hook.expect(DialogKind::Window, DialogResult::Ok);
    TformScripDebug window;
    bool handled = false;
    window.ShowError(engine, error, handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(window.edLine->text(), "5");
    EXPECT_TRUE(window.edError->text().contains("undefinedName"));
    EXPECT_TRUE(window.memo->toPlainText().contains("0005:  undefinedName + 1;"));
    window.butShowSourceClick();
    EXPECT_TRUE(window.memo->toPlainText().startsWith("0001:  var v1 = 1;"));
}

TEST(ExpressionConsoleTest, ValuesAreShownAsTextNullAndObjectsAsTheirMarks)
{
    QObject object;
    const std::pair<QVariant, const char *> cases[] = {
        { TScriptValues::Null(), "(NULL)" },
        { QVariant(42), "42" },
        { QVariant(QStringLiteral("Elf")), "Elf" },
        { QVariant(), "" },
        { QVariant::fromValue(&object), "(Display error)" },
    };
    for (const auto &[value, shown] : cases)
        EXPECT_EQ(TformExpression::DisplayText(value), shown);
}

} // namespace
