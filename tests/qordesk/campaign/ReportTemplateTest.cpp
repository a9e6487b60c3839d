/*
 * Tests how report templates are parsed: HTMLfile and ReportTemplate::parse turn text with
 * "[[...]]" tags into a tree of fragment, expression, query and block nodes, and these tests check
 * that tree. A FakeServices object stands in for the program: it finds the two data sets by name,
 * collects messages and gives a fixed answer to each query dialog. dump prints the tree in a short
 * form, so each case is one string compare. The query tests also check the global LastReportQuery,
 * both while the file exists and after it is destroyed.
 */
#include "qordesk/campaign/ReportTemplate.h"
#include "qordesk/campaign/HTMLexecute.h"
#include "qordesk/campaign/HTMLexp.h"
#include "qordesk/campaign/HTMLfile.h"
#include "qordesk/campaign/HTMLfrag.h"
#include "qordesk/campaign/HTMLgraphic.h"
#include "qordesk/campaign/HTMLifBlock.h"
#include "qordesk/campaign/HTMLnoConvert.h"
#include "qordesk/campaign/HTMLquery.h"
#include "qordesk/campaign/HTMLrepeat.h"
#include "qordesk/campaign/ReportTemplateServices.h"

#include "platform/db/TTable.h"

#include <QMap>
#include <gtest/gtest.h>

namespace {

// Data sets by name, the messages shown and the answers given to query tags.
class FakeServices : public ReportTemplateServices
{
public:
    // Each data set gets an object name so that dump can print which one a repeat or query node
    // points to.
    FakeServices()
    {
        creatures.setObjectName(QStringLiteral("Creatures"));
        items.setObjectName(QStringLiteral("Items"));
    }

    // The name must match exactly. "Creatures " with a trailing space gives nullptr, and the
    // unknown-data-file test relies on that to get its message.
    TDataSet *findDataSet(const QString &name) override
    {
        if (name == u"Creatures")
            return &creatures;
        if (name == u"Items")
            return &items;
        return nullptr;
    }
    void showMessage(const QString &text) override { messages << text; }
    // Counts every dialog and returns the same canned answer each time. The data set argument is
    // not looked at.
    int chooseQueryMode(TDataSet *) override
    {
        ++queryDialogs;
        return queryAnswer;
    }
    // Keeps every data set passed in, so a test can count filter dialogs by the list's size.
    void editQueryFilter(TDataSet *dataSet) override { filterDialogs << dataSet; }

    TTable creatures;
    TTable items;
    QStringList messages;
    int queryDialogs = 0;
    // The mode the fake user picks. The query test sets it before parsing, because the dialog is
    // asked during construction.
    int queryAnswer = 0;
    QList<TDataSet *> filterDialogs;
};

// The tree as text: frag(...), exp(...), and blocks with their children in braces.
QString dump(const HTMLobj &node)
{
    // Each child becomes one piece, and the pieces are joined with single spaces. A child of a
    // type not listed here adds nothing. Blocks dump their own children inside braces, so nesting
    // shows as nested braces.
    QStringList parts;
    for (const auto &child : node.Children()) {
        const HTMLobj *c = child.get();
        if (auto *frag = dynamic_cast<const HTMLfrag *>(c))
            parts << QStringLiteral("frag(%1)").arg(frag->Text());
        else if (auto *exp = dynamic_cast<const HTMLexp *>(c))
            parts << QStringLiteral("exp(%1)").arg(exp->Expression());
        else if (auto *raw = dynamic_cast<const HTMLnoConvert *>(c))
            parts << QStringLiteral("raw(%1)").arg(raw->Expression());
        else if (auto *exec = dynamic_cast<const HTMLexecute *>(c))
            parts << QStringLiteral("exec(%1)").arg(exec->Statement());
        else if (auto *graphic = dynamic_cast<const HTMLgraphic *>(c))
            parts << QStringLiteral("graphic(%1)").arg(graphic->Expression());
        else if (auto *query = dynamic_cast<const HTMLquery *>(c))
            parts << QStringLiteral("query(%1,%2)")
                         .arg(query->DataSet() ? query->DataSet()->objectName() : QStringLiteral("-"))
                         .arg(query->QueryMode());
        else if (auto *ifBlock = dynamic_cast<const HTMLifBlock *>(c))
            parts << QStringLiteral("if(%1){%2}").arg(ifBlock->Expression(), dump(*ifBlock));
        else if (auto *repeat = dynamic_cast<const HTMLrepeat *>(c))
            parts << QStringLiteral("repeat(%1|%2|%3){%4}")
                         .arg(repeat->DataSet() ? repeat->DataSet()->objectName() : QStringLiteral("-"),
                             repeat->Filter(), repeat->HasFilter() ? QStringLiteral("f") : QString(),
                             dump(*repeat));
    }
    // A node with no children gives an empty string. That is what the case holding only a stray
    // "[[:End:]]" expects.
    return parts.join(u' ');
}

} // namespace

TEST(ReportTemplateTest, ParsesTagsIntoATree)
{
    struct Case
    {
        QString text;
        QString tree;
    };
    // Both long values run past 500 characters, so they check that a long tag is read whole and
    // not cut.
    const QString longStatement = QStringLiteral("x = '") + QString(1500, u'a') + QStringLiteral("';");
    const QString longName = QString(600, u'n');
    // Some cases cover loose input. The lower-case "[[:start:X]]" is not a keyword and stays an
    // expression. A filter with no closing parenthesis gives an empty filter but still sets the
    // "f" flag. An unclosed "[[" at the end of the text becomes an expression that stops before
    // the CR LF.
    const Case cases[] = {
        { QStringLiteral("abc[[x]]def"), QStringLiteral("frag(abc) exp(x) frag(def)") },
        { QStringLiteral("[[:Start:Creatures]]A[[Name]][[:End:]]B"),
            QStringLiteral("repeat(Creatures||){frag(A) exp(Name)} frag(B)") },
        { QStringLiteral("[[:IfBlock:Hp > 0]]yes[[:End:]]"), QStringLiteral("if(Hp > 0){frag(yes)}") },
        { QStringLiteral("[[:Execute:  x = 1;  ]]"), QStringLiteral("exec(x = 1;)") },
        { QStringLiteral("[[:End:]]"), QString() },
        { QStringLiteral("[[:start:X]]"), QStringLiteral("exp(:start:X)") },
        { QStringLiteral("[[:Start:Items(Weight > 10)]][[:End:]]"),
            QStringLiteral("repeat(Items|Weight > 10|f){}") },
        { QStringLiteral("[[:Start:Items(Weight > 10]][[:End:]]"), QStringLiteral("repeat(Items||f){}") },
        { QStringLiteral("abc[[Name"), QStringLiteral("frag(abc) exp(Name)") },
        { QStringLiteral("abc[[N"), QStringLiteral("frag(abc) exp(N)") },
        { QStringLiteral("abc[[Name\r\n"), QStringLiteral("frag(abc) exp(Name)") },
        { QStringLiteral("[[]]a[b]"), QStringLiteral("exp() frag(a[b])") },
        { QStringLiteral("[[:NoConvert:Desc]][[:Graphic:Pic]]"), QStringLiteral("raw(Desc) graphic(Pic)") },
        { QStringLiteral("[[:Start:Creatures]][[:IfBlock:a]][[:Start:Items]]x[[:End:]][[:End:]]y[[:End:]]z"),
            QStringLiteral("repeat(Creatures||){if(a){repeat(Items||){frag(x)}} frag(y)} frag(z)") },
        { QStringLiteral("[[:Start:Creatures]]open to the end"),
            QStringLiteral("repeat(Creatures||){frag(open to the end)}") },
        // Tags longer than 500 characters are taken whole.
        { QStringLiteral("[[:Execute:") + longStatement + QStringLiteral("]]!"),
            QStringLiteral("exec(") + longStatement + QStringLiteral(") frag(!)") },
        { QStringLiteral("[[") + longName + QStringLiteral("]]"), QStringLiteral("exp(") + longName + u')' },
    };
    for (const Case &c : cases) {
        FakeServices services;
        // Parsing happens in the constructor, so every query dialog and message has already
        // happened by the next line.
        const HTMLfile file(c.text, services);
        EXPECT_EQ(dump(file), c.tree) << c.text.left(80).toStdString();
        // Whatever the tree looks like, Text() still gives back the input unchanged.
        EXPECT_EQ(file.Text(), c.text);
    }
}

TEST(ReportTemplateTest, UnknownDataFileIsNamedOncePerTag)
{
    FakeServices services;
    // The name before the parenthesis keeps its trailing space, so the lookup fails. The message
    // quotes the name with that space, yet the filter "Hp > 0" is still kept on the block.
    const HTMLfile file(
        QStringLiteral("[[:Start:Creatures (Hp > 0)]][[:End:]][[:Start:Nowhere]][[:End:]]"), services);
    EXPECT_EQ(dump(file), QStringLiteral("repeat(-|Hp > 0|f){} repeat(-||){}"));
    EXPECT_EQ(services.messages,
        QStringList({ QStringLiteral("Can't find datafile: Creatures "),
            QStringLiteral("Can't find datafile: Nowhere") }));
}

TEST(ReportTemplateTest, QueryTagsAskWhileParsing)
{
    struct Case
    {
        int answer;
        int mode;
        int filterDialogs;
    };
    // Answers 0, 1 and 2 come back as the mode unchanged. An answer of 7 falls back to mode 0.
    // Only answer 2 opens the filter dialog, once for each query tag, which makes two for this
    // template.
    for (const Case c : { Case { 0, 0, 0 }, Case { 1, 1, 0 }, Case { 2, 2, 1 }, Case { 7, 0, 0 } }) {
        FakeServices services;
        services.queryAnswer = c.answer;
        {
            // "(ignored)" after the name does not change the data set the query points to.
            const HTMLfile file(QStringLiteral("[[:Query:Creatures(ignored)]][[:Query:Items]]"), services);
            EXPECT_EQ(dump(file), QStringLiteral("query(Creatures,%1) query(Items,%1)").arg(c.mode));
            EXPECT_EQ(services.queryDialogs, 2);
            EXPECT_EQ(services.filterDialogs.size(), 2 * c.filterDialogs);
            // LastReportQuery points at the query parsed last, here the one on Items.
            ASSERT_NE(LastReportQuery, nullptr);
            EXPECT_EQ(LastReportQuery->DataSet(), &services.items);
        }
        // The file went out of scope at the closing brace, and its destruction has cleared the
        // global.
        EXPECT_EQ(LastReportQuery, nullptr);
    }
}

// Loose ends are read as the tag language reads them and named with their place. A block's filter is kept
// as written, also one the data sets cannot take: it is applied, and refused, only when the block runs.
TEST(ReportTemplateTest, CheckNamesThePlaceOfLooseEndsAndKeepsABlocksFilterForTheRun)
{
    struct Case
    {
        QString text;
        QString finding; // empty: nothing to say
        QString tree;    // after the query tag
    };
    const Case cases[] = {
        { QStringLiteral("abc\n  [[Name"),
            QStringLiteral(
                "The tag \"[[Name\" at line 3, column 3 is not closed with \"]]\"; it is read as \"Name\"."),
            QStringLiteral("frag(\nabc\n  ) exp(Name)") },
        { QStringLiteral("[[Name [[Race]]"),
            QStringLiteral(
                "The tag \"[[Name \" at line 2, column 1 is not closed before the next \"[[\"; it runs "
                "on to the next \"]]\"."),
            QStringLiteral("frag(\n) exp(Name [[Race)") },
        { QStringLiteral("x[[:End:]]y"),
            QStringLiteral("The tag \"[[:End:]]\" at line 2, column 2 closes no block; it is left out."),
            QStringLiteral("frag(\nx) frag(y)") },
        { QStringLiteral("[[:Start:Creatures]]\n[[:IfBlock:a]][[:End:]]"),
            QStringLiteral(
                "The block \"[[:Start:Creatures]]\" at line 2, column 1 has no \"[[:End:]]\"; it runs to "
                "the end of the template."),
            QStringLiteral("frag(\n) repeat(Creatures||){frag(\n) if(a){}}") },
        { QStringLiteral("[[:Start:Items(Weight >)]][[:End:]]"), QString(),
            QStringLiteral("frag(\n) repeat(Items|Weight >|f){}") },
        { QStringLiteral("[[:Start:Items(Weight > 10 and Name = 'a b')]][[Name]][[:End:]]"), QString(),
            QStringLiteral("frag(\n) repeat(Items|Weight > 10 and Name = 'a b'|f){exp(Name)}") },
    };
    for (const Case &c : cases) {
        FakeServices services;
        services.queryAnswer = 1;
        const ReportTemplate::Parsed parsed
            = ReportTemplate::parse(QStringLiteral("[[:Query:Items]]\n") + c.text, services);
        if (c.finding.isEmpty()) {
            // If a warning shows up where none should, all of them are printed with the failure.
            EXPECT_TRUE(parsed.warnings.isEmpty()) << parsed.warnings.join(u'\n').toStdString();
        } else {
            ASSERT_EQ(parsed.warnings.size(), 1) << c.text.toStdString();
            EXPECT_EQ(parsed.warnings.first(), c.finding);
        }
        ASSERT_NE(parsed.root, nullptr) << c.text.toStdString();
        // The first child is always query(Items,1), because the answer was set to 1. The expected
        // tree for each case follows it.
        EXPECT_EQ(dump(*parsed.root), QStringLiteral("query(Items,1) ") + c.tree);
        // The one query tag asks exactly once, no matter which warnings the rest of the template
        // produces.
        EXPECT_EQ(services.queryDialogs, 1);
    }
}
