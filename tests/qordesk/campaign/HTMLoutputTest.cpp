// Generating report templates: what each tag writes, how repeat blocks walk their data sets, picture files,
// and that an error leaves the data sets, the variable search stack and the output folder as they were.

#include "qordesk/campaign/HTMLoutput.h"
#include "qordesk/campaign/HTMLfile.h"
#include "qordesk/campaign/HTMLquery.h"
#include "qordesk/campaign/ReportGenerationServices.h"
#include "qordesk/campaign/ReportRun.h"
#include "qordesk/campaign/ReportTemplate.h"
#include "qordesk/campaign/ReportTemplateServices.h"

#include "platform/db/TDatabase.h"
#include "platform/db/TField.h"
#include "platform/document/PictureBlob.h"
#include "platform/sys/TextFile.h"
#include "qordesk/core/script/VarSearchStack.h"
#include "qorparts/data/QorQuery.h"
#include "qorparts/data/QorTable.h"

#include "tests/qordesk/campaign/ShippedCreatureTable.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <gtest/gtest.h>

#include <limits>

namespace {

// Fixed values by expression, then the fields of the search stack's top list; the statements run, the
// query answer and the grid selection are recorded or given by the test.
class FakeReportServices : public ReportTemplateServices, public ReportGenerationServices
{
public:
    // A name that was never registered gives a null pointer, because QMap::value returns a
    // default-constructed value. The Missing case relies on this to reach a block with no data set
    // behind it.
    TDataSet *findDataSet(const QString &name) override { return dataSets.value(name); }
    void showMessage(const QString &text) override { messages << text; }
    // Each call is counted, so a test can check that later Query tags ask nothing once the user
    // has cancelled. Every call gets the same answer, whichever data set is passed.
    int chooseQueryMode(TDataSet *) override
    {
        ++queryDialogs;
        return queryAnswer;
    }
    void editQueryFilter(TDataSet *) override { }

    // The fixed values are looked up before the fields. A value registered under a field's name
    // therefore hides that field. A null field gives an invalid QVariant, just as an unknown
    // expression does.
    QVariant evaluate(const QString &expression) override
    {
        if (values.contains(expression))
            return values.value(expression);
        if (TField *field = stack.FindVarSearchField(expression))
            return field->IsNull() ? QVariant() : field->AsVariant();
        return QVariant();
    }
    // Every statement is recorded in the order it runs, and every statement reports success. Tests
    // read the list to see which Execute tags actually ran.
    bool runScript(const QString &statement) override
    {
        statements << statement;
        return true;
    }
    VarSearchStack &searchStack() override { return stack; }
    // The same list is returned for any data set, so only the test decides which bookmarks count
    // as selected.
    QList<TBookmark> selectedRows(TDataSet *) override { return selection; }
    void detachFilterDialog() override { ++detached; }
    // This returns false on the stopAtCall-th call and true before it. For example, with
    // stopAtCall 2, the first call counts 1 < 2 and carries on, and the second counts 2 < 2 and
    // stops.
    bool carryOn() override { return ++carryOnCalls < stopAtCall; }

    QMap<QString, TDataSet *> dataSets;
    QMap<QString, QVariant> values;
    QStringList messages, statements;
    int queryAnswer = 0;
    int queryDialogs = 0;
    QList<TBookmark> selection;
    int detached = 0;
    int carryOnCalls = 0;
    // The maximum int means carryOn keeps returning true for any number of calls a test makes.
    int stopAtCall = std::numeric_limits<int>::max();
    VarSearchStack stack;
};

class HTMLoutputTest : public ::testing::Test
{
protected:
    // Each test starts with the three creatures Ogre (30), Kobold (4) and Troll (63), IDs 1 to 3,
    // registered under Creatures. The search stack starts with one pushed list, and an empty out
    // folder is ready for pictures.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        OpenShippedCreatureTable(folder, database, creatures);
        // A fatal assertion inside the helper only leaves the helper. This check stops SetUp from
        // filling a table that never opened.
        if (HasFatalFailure())
            return;
        // Rows already in the shipped table are removed, so the expected outputs depend only on
        // the three rows appended below.
        while (!creatures.IsEmpty())
            creatures.Delete();
        int id = 1;
        for (const auto &[name, hp] : { std::pair { "Ogre", 30 }, { "Kobold", 4 }, { "Troll", 63 } }) {
            creatures.Append();
            creatures.FieldByName("ID")->SetAsInteger(id++);
            creatures.FieldByName("Name")->SetAsString(name);
            creatures.FieldByName("Hp")->SetAsInteger(hp);
            creatures.Post();
        }
        services.dataSets.insert("Creatures", &creatures);
        // This is the base level. Tests compare Depth() with 1 after a run to show that every
        // level a block pushed was popped again, including after errors.
        services.stack.PushVarSearch();
        // The output was constructed with this path before SetUp ran. Picture files are written
        // here, and tests look for them here.
        QDir(folder.path()).mkdir("out");
        ReportFirstPass = true;
    }

    // Each call parses a new template and replaces the output's previous root. It resets the
    // first-pass flag so every call behaves as a fresh report. The result is kept for the ok and
    // message checks, and the generated text is returned.
    QString generate(const QString &text)
    {
        ReportTemplate::Parsed parsed = ReportTemplate::parse(text, services);
        output.SetRoot(std::move(parsed.root));
        // ReportFirstPass is global state shared by all tests. Without this reset, a run would
        // inherit the flag left by the previous generation.
        ReportFirstPass = true;
        result = output.Generate();
        return output.Output();
    }

    QTemporaryDir folder;
    TDatabase database;
    QorTable creatures;
    FakeReportServices services;
    // This depends on folder and services being constructed first, which holds because members
    // initialise in declaration order.
    HTMLoutput output { services, folder.filePath("out") };
    HTMLoutput::Result result;
};

TEST_F(HTMLoutputTest, TagsWriteTheirValues)
{
    // The cases cover a null value, text needing escapes, number, fraction, true, false, zero, RTF
    // text, and text that only contains an RTF header after a leading space.
    services.values
        = { { "nothing", QVariant() }, { "markup", QString("a<b&\"c\"\r\nd>") }, { "number", 12.0 },
              { "fraction", 2.5 }, { "yes", true }, { "rtf", QString("{\\rtf1 Bold \\b x\\b0}") },
              { "notRtf", QString(" {\\rtf1 x}") }, { "falseValue", false }, { "zero", 0 } };
    // A null value writes one space unless NoConvert is given, in which case it writes nothing.
    // Markup is escaped and CR LF becomes a line break element. IfBlock keeps its text for null
    // and true, and drops it for false and zero.
    const struct
    {
        const char *text;
        const char *expected;
    } cases[] = {
        { "[[nothing]]", " " },
        { "[[:NoConvert:nothing]]", "" },
        { "[[markup]]", "a&lt;b&amp;&quot;c&quot;<br>d&gt;" },
        { "[[:NoConvert:markup]]", "a<b&\"c\"\r\nd>" },
        { "[[number]]/[[fraction]]/[[yes]]", "12/2.5/True" },
        { "[[notRtf]]", " {\\rtf1 x}" },
        { "a[[:IfBlock:nothing]]b[[:End:]]c", "abc" },
        { "a[[:IfBlock:yes]]b[[:End:]]c", "abc" },
        { "a[[:IfBlock:falseValue]]b[[:End:]]c", "ac" },
        { "a[[:IfBlock:zero]]b[[:End:]]c", "ac" },
        { "x[[:Execute: y = 1; ]]z", "xz" },
    };
    // The same fixture runs every case, so each generate replaces the previous template's output.
    for (const auto &c : cases) {
        EXPECT_EQ(generate(c.text), QString(c.expected)) << c.text;
        EXPECT_TRUE(result.ok) << c.text;
    }
    // Only one case has an Execute tag. The statement reaches runScript without the spaces around
    // it inside the tag.
    EXPECT_EQ(services.statements, QStringList { "y = 1;" });
    // Only the RTF control words are checked to be gone, while the plain text x survives. The
    // exact conversion is not pinned down here.
    const QString rtf = generate("[[rtf]]");
    EXPECT_FALSE(rtf.contains("\\rtf"));
    EXPECT_TRUE(rtf.contains("x"));
}

TEST_F(HTMLoutputTest, ADateTimeFieldIsWrittenAsTheCampaignsLocalTimeWithoutAZone)
{
    // The value is taken from a stored field, not from a QDateTime directly, so the test covers
    // what the field hands to the output.
    TField *stamp = creatures.FieldByName("LastUpdate");
    // A stamp with a time of day prints date and time. A stamp at midnight prints the date alone.
    const struct
    {
        QDateTime stored;
        const char *expected;
    } cases[] = {
        { QDateTime(QDate(2026, 12, 15), QTime(14, 30, 5)), "2026-12-15 14:30:05" },
        { QDateTime(QDate(1472, 3, 1), QTime(0, 0)), "1472-03-01" },
    };
    for (const auto &c : cases) {
        // Each case overwrites the current record's stamp before the value is read back through
        // AsVariant.
        creatures.Edit();
        stamp->SetAsDateTime(c.stored);
        creatures.Post();
        services.values.insert("when", stamp->AsVariant());
        EXPECT_EQ(generate("[[when]]"), QString(c.expected));
    }
}

TEST_F(HTMLoutputTest, AnEmptyTemplateEmptiesAnEarlierOutput)
{
    // The first run leaves text behind. The second run proves that an empty template clears it
    // rather than keeping it.
    generate("text");
    EXPECT_EQ(generate(""), QString());
}

TEST_F(HTMLoutputTest, RepeatWalksEveryRecordWithItsFieldsFirst)
{
    services.values.insert("Title", QString("List"));
    // Title comes from the fixed values, while Name and Hp come from each record's fields through
    // the level the block pushes.
    EXPECT_EQ(generate("[[Title]]:[[:Start:Creatures]][[Name]]=[[Hp]];[[:End:]]"),
        "List:Ogre=30;Kobold=4;Troll=63;");
    // One level remains, meaning the block's level was popped after the last record.
    EXPECT_EQ(services.stack.Depth(), 1);
}

TEST_F(HTMLoutputTest, RepeatLeavesTheDataSetOnTheRecordTheUserWasOn)
{
    // A report over the creature list must not make its last creature the current one.
    const struct
    {
        const char *text;
        bool ok;
    } cases[] = {
        { "[[:Start:Creatures]][[Name]];[[:End:]]", true },
        { "[[:Start:Creatures(Hp > 10)]][[Name]];[[:End:]]", true },
        { "[[:Start:Creatures]][[Name]][[:IfBlock:word]]x[[:End:]][[:End:]]", false },
    };
    // A string is not a Boolean, so the IfBlock in the third case fails. This checks that the
    // current record is restored on the error path too.
    services.values.insert("word", QString("maybe"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // Each case starts on Kobold, the middle record, so ending on the first or the last record
        // would both be caught.
        ASSERT_TRUE(creatures.Locate("Name", "Kobold"));
        generate(c.text);
        EXPECT_EQ(result.ok, c.ok);
        EXPECT_EQ(creatures.FieldByName("Name")->AsString(), QString("Kobold"));
    }
}

// A list query is read anew when its block starts, which its bookmarks do not survive: the record is found
// again by its ID.
TEST_F(HTMLoutputTest, RepeatOverAListQueryGoesBackToTheRecordByItsId)
{
    QorQuery list;
    list.SetDatabase(&database);
    // Sorted by name, the query's order (Kobold, Ogre, Troll) differs from the table's order. This
    // shows the block walks the query itself.
    list.SetSQL("select ID, Name from being order by Name");
    // The ID field is what the record is found again by after the query is read anew.
    list.SetFieldID("ID");
    list.Open();
    services.dataSets.insert("List", &list);
    ASSERT_TRUE(list.Locate("Name", "Ogre"));
    EXPECT_EQ(generate("[[:Start:List]][[Name]];[[:End:]]"), "Kobold;Ogre;Troll;");
    EXPECT_EQ(list.FieldByName("Name")->AsString(), QString("Ogre"));
}

TEST_F(HTMLoutputTest, RepeatFilterHoldsOnlyWhileTheBlockRuns)
{
    // The data set has its own filter, switched off. The block's filter must replace it only for
    // the block's duration.
    creatures.SetFilter("Hp < 50");
    creatures.SetFiltered(false);
    // Only Ogre (30) and Troll (63) pass Hp > 10. Kobold (4) is skipped.
    EXPECT_EQ(generate("[[:Start:Creatures(Hp > 10)]][[Name]];[[:End:]]"), "Ogre;Troll;");
    EXPECT_EQ(creatures.Filter(), QString("Hp < 50"));
    EXPECT_FALSE(creatures.Filtered());
}

TEST_F(HTMLoutputTest, RepeatOverNoRecordsGeneratesNothing)
{
    // No creature has more than 1000 Hp, so the filtered table is empty.
    creatures.SetFilter("Hp > 1000");
    creatures.SetFiltered(true);
    EXPECT_EQ(generate("a[[:Start:Creatures]][[Name]][[:End:]]b"), "ab");
    // Missing is not registered, so the block finds no data set and writes nothing between a and
    // b.
    EXPECT_EQ(generate("a[[:Start:Missing]][[Name]][[:End:]]b"), "ab");
}

TEST_F(HTMLoutputTest, SelectedRecordsModeFollowsTheGridSelection)
{
    services.queryAnswer = HTMLquery::SelectedRecords;
    creatures.First();
    const TBookmark ogre = creatures.GetBookmark();
    creatures.Next();
    const TBookmark kobold = creatures.GetBookmark();
    creatures.Next();
    const TBookmark troll = creatures.GetBookmark();
    // The selection order is deliberately unlike the table order, to show the block follows the
    // selection and not the table.
    services.selection = { troll, ogre, kobold };
    EXPECT_EQ(generate("[[:Query:Creatures]][[:Start:Creatures]][[Name]];[[:End:]]"), "Troll;Ogre;Kobold;");
    // Choosing selected records closes the filter dialog's link once. The global query pointer is
    // cleared after the run.
    EXPECT_EQ(services.detached, 1);
    EXPECT_EQ(LastReportQuery, nullptr);

    // No selection: the current record alone, without moving to the first.
    services.selection.clear();
    // The current record is moved to Kobold to show the block uses it as it is, and does not fall
    // back to the first record.
    creatures.GotoBookmark(kobold);
    EXPECT_EQ(generate("[[:Query:Creatures]][[:Start:Creatures]][[Name]];[[:End:]]"), "Kobold;");
}

TEST_F(HTMLoutputTest, AQueryOnAnotherDataSetLeavesTheRepeatOverAllRecords)
{
    // The query answer applies only to the data set named in the Query tag. The Creatures block
    // still walks all three records.
    TTable other;
    services.dataSets.insert("Other", &other);
    services.queryAnswer = HTMLquery::SelectedRecords;
    EXPECT_EQ(generate("[[:Query:Other]][[:Start:Creatures]][[Name]];[[:End:]]"), "Ogre;Kobold;Troll;");
}

TEST_F(HTMLoutputTest, AnErrorEndsTheGenerationAndRestoresTheDataSets)
{
    services.values.insert("word", QString("maybe"));
    creatures.SetFilter("Hp < 50");
    creatures.SetFiltered(false);
    // The block filter Hp > 10 is active when the IfBlock fails on a non-Boolean value.
    generate("[[:Start:Creatures(Hp > 10)]][[Name]][[:IfBlock:word]]x[[:End:]][[:End:]]");
    EXPECT_FALSE(result.ok);
    // The error message names the Boolean expectation, while depth, filter text and filter state
    // are all back as before.
    EXPECT_TRUE(result.message.contains("Boolean")) << result.message.toStdString();
    EXPECT_EQ(services.stack.Depth(), 1);
    EXPECT_EQ(creatures.Filter(), QString("Hp < 50"));
    EXPECT_FALSE(creatures.Filtered());
}

// Repeat blocks inside each other multiply their records: a few lines of template would fill the memory.
// What one report makes is bounded, and the user can stop it; either ends it with the reason.
TEST_F(HTMLoutputTest, RepeatBlocksInsideEachOtherEndAtTheBoundOrTheStop)
{
    // Both bounds are static and shared by all tests. The guard puts them back when the test ends,
    // even when an ASSERT returns early.
    const auto restore = qScopeGuard([chars = HTMLoutput::maxOutputChars, passes = HTMLoutput::maxRecordPasses] {
        HTMLoutput::maxOutputChars = chars;
        HTMLoutput::maxRecordPasses = passes;
    });
    // This brings the table to 40 records, IDs 1 to 40.
    for (int id = 4; id <= 40; ++id) {
        creatures.Append();
        creatures.FieldByName("ID")->SetAsInteger(id);
        creatures.FieldByName("Name")->SetAsString(QStringLiteral("Goblin %1").arg(id));
        creatures.Post();
    }
    // Three cursors over the table, as three tables of a campaign: 40 * 40 * 40 passes.
    QorTable second, third;
    // Second and Third open the same table as separate cursors, so three nested blocks each walk
    // 40 records.
    for (QorTable *table : { &second, &third }) {
        table->SetDatabase(&database);
        table->SetTableName("being");
        table->Open();
    }
    services.dataSets.insert("Second", &second);
    services.dataSets.insert("Third", &third);
    const QString nested = "[[:Start:Creatures]][[:Start:Second]][[:Start:Third]]x[[:End:]][[:End:]][[:End:]]";

    // Three nested blocks give 40 * 40 * 40 = 64,000 passes, each writing one x. That stays within
    // the default bounds.
    ASSERT_EQ(generate(nested).size(), 64000);
    EXPECT_TRUE(result.ok);

    // The message names what the template has: one huge value is no fault of repeat blocks.
    services.values.insert("Huge", QString(30000, u'x'));
    const QString once = "[[Huge]]";
    const QString perCreature = "[[:Start:Creatures]][[Huge]][[:End:]]";
    constexpr int never = std::numeric_limits<int>::max();
    // Case one trips the character bound, case two trips 50,000 passes against 64,000, and case
    // three is stopped on the third carryOn call. The last two check that the message blames the
    // value or a single block, never nesting.
    const struct
    {
        const QString &text;
        qsizetype chars;
        qint64 passes;
        int stopAtCall;
        const char *message;
        const char *absent;
    } cases[] = {
        { nested, 20000, 1'000'000, never,
            "more than 20,000 characters of text; the repeat blocks Creatures > Second > Third inside each "
            "other "
            "multiply their records",
            nullptr },
        { nested, 1024 * 1024, 50000, never, "went through more than 50,000 records", nullptr },
        { nested, 1024 * 1024, 1'000'000, 3, "it was stopped", nullptr },
        { once, 20000, 1'000'000, never,
            "the value of Huge alone makes 30,000 characters of text, more than the 20,000 a report may make",
            "repeat" },
        { perCreature, 50000, 1'000'000, never,
            "more than 50,000 characters of text; the repeat block Creatures repeats the value of Huge "
            "(30,000 "
            "characters) for each record",
            "inside each other" },
    };
    for (const auto &c : cases) {
        HTMLoutput::maxOutputChars = c.chars;
        HTMLoutput::maxRecordPasses = c.passes;
        // The counter persists across generations, so each case starts it at zero.
        services.carryOnCalls = 0;
        services.stopAtCall = c.stopAtCall;
        generate(c.text);
        EXPECT_FALSE(result.ok) << c.message;
        EXPECT_TRUE(result.message.contains(c.message)) << result.message.toStdString();
        if (c.absent) {
            EXPECT_FALSE(result.message.contains(c.absent)) << result.message.toStdString();
        }
        EXPECT_EQ(services.stack.Depth(), 1);
        // Asking exactly stopAtCall times shows the generation stops at once and does not ask
        // again after a stop.
        if (c.stopAtCall != never) {
            EXPECT_EQ(services.carryOnCalls, c.stopAtCall);
        }
    }
}

// One tag's script can take long, with no record around it: the progress is asked before each such tag,
// and a Stop there ends the report before the next statement runs.
TEST_F(HTMLoutputTest, AReportWithoutRecordsIsStoppedBetweenItsStatements)
{
    // The first carryOn, before the first Execute, goes on. The second, before the second Execute,
    // stops, so y = 2 never runs and the number tag is never reached.
    services.stopAtCall = 2;
    generate("a[[:Execute: x = 1; ]]b[[:Execute: y = 2; ]]c[[number]]");
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, "it was stopped");
    EXPECT_EQ(services.statements, QStringList { "x = 1;" });
    EXPECT_EQ(services.carryOnCalls, 2);
}

// A block's filter reaches the data set only when the block runs: one the data set cannot take (not a
// filter, or naming no field) ends the generation there, naming the block, and the data set keeps its own
// filter, switched on or off as it was.
TEST_F(HTMLoutputTest, ABlockFilterTheDataSetCannotTakeEndsTheGenerationAndLeavesItsOwnFilter)
{
    // These are a malformed filter and a filter on a field the table lacks, each tried with the
    // data set's own filter switched on and off.
    const struct
    {
        const char *filter;
        bool filtered;
    } cases[] = { { "Hp >", false }, { "Hp >", true }, { "Nowhere > 1", false }, { "Nowhere > 1", true } };
    for (const auto &c : cases) {
        creatures.SetFilter("Hp < 50");
        creatures.SetFiltered(c.filtered);
        // Text before the block shows that the error ends generation mid-template. Only the error
        // result is checked.
        generate(QString("before [[:Start:Creatures(%1)]][[Name]][[:End:]] after").arg(c.filter));
        EXPECT_FALSE(result.ok) << c.filter;
        EXPECT_TRUE(result.message.startsWith(
            QString("The filter \"%1\" of the block \":Start:Creatures\" cannot be applied: ").arg(c.filter)))
            << result.message.toStdString();
        EXPECT_EQ(services.stack.Depth(), 1);
        EXPECT_EQ(creatures.Filter(), QString("Hp < 50"));
        EXPECT_EQ(creatures.Filtered(), c.filtered);
        // With Hp < 50 switched on, Ogre (30) and Kobold (4) remain, giving 2 records. Switched
        // off, all 3 remain.
        EXPECT_EQ(creatures.RecordCount(), c.filtered ? 2 : 3) << c.filter;
    }
}

TEST(HTMLoutputRules, PictureNamesAndSizes)
{
    // The part between the first and second underscore is taken as the field name. Without a
    // second underscore, no name results.
    EXPECT_EQ(HTMLoutput::PictureFieldName("face_Portrait_x.jpg"), QString("Portrait"));
    EXPECT_EQ(HTMLoutput::PictureFieldName("photo_Picture_x.jpg"), QString("Picture"));
    EXPECT_EQ(HTMLoutput::PictureFieldName("photo_Picture.jpg"), QString());
    // A 1200 by 900 picture gets half its size in the attributes. A 600 by 900 picture gets no
    // size attributes at all.
    EXPECT_EQ(HTMLoutput::PictureSizeText(1200, 900), QString(" height = 450 width = 600 "));
    EXPECT_EQ(HTMLoutput::PictureSizeText(600, 900), QString());
}

class HTMLoutputPictureTest : public HTMLoutputTest
{
protected:
    // The first race record must exist, because setPicture writes the test picture into its Pic
    // field.
    void SetUp() override
    {
        HTMLoutputTest::SetUp();
        races.SetDatabase(&database);
        races.SetTableName("race");
        races.Open();
        races.First();
        ASSERT_FALSE(races.Eof());
        services.dataSets.insert("Races", &races);
    }
    // This stores a one-colour picture of the given size in the first race's Pic field, encoded
    // through PictureBlob.
    void setPicture(int width, int height)
    {
        QImage picture(width, height, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        races.First();
        races.Edit();
        races.FieldByName("Pic")->SetAsBytes(PictureBlob::fromImage(picture));
        races.Post();
    }
    QorTable races;
};

TEST_F(HTMLoutputPictureTest, APictureFieldIsWrittenAsJpeg)
{
    setPicture(1200, 900);
    // The middle part Pic names the races column, so the file is taken from the record's picture.
    services.values.insert("file", QString("r_Pic_1.jpg"));
    const QString text = generate("[[:Start:Races]][[:Graphic:file]][[:End:]]");
    EXPECT_TRUE(text.startsWith("<img src=\"r_Pic_1.jpg\" height = 450 width = 600  >"))
        << text.toStdString();
    QFile written(folder.filePath("out/r_Pic_1.jpg"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    // The file on disk keeps the full 1200 width. Only the element's attributes are scaled down.
    EXPECT_EQ(PictureBlob::detect(bytes), PictureBlob::Format::Jpeg);
    EXPECT_EQ(PictureBlob::toImage(bytes).width(), 1200);

    setPicture(600, 400);
    EXPECT_TRUE(
        generate("[[:Start:Races]][[:Graphic:file]][[:End:]]").startsWith("<img src=\"r_Pic_1.jpg\" >"));

    // A record without a picture: no element pointing at the file an earlier record left.
    races.First();
    races.Edit();
    races.FieldByName("Pic")->Clear();
    races.Post();
    const QString without = generate("[[:Start:Races]][[:Graphic:file]][[:Execute:stop]][[:End:]]");
    EXPECT_FALSE(without.contains("<img")) << without.toStdString();
}

// A name that is no record picture stays a plain picture reference; a record picture that was not written
// gets no element, which would show a broken image or an older report's picture.
TEST_F(HTMLoutputPictureTest, ANameOutsideTheFolderOrWithoutAFieldWritesNoFile)
{
    setPicture(100, 100);
    const struct
    {
        const char *value;
        const char *element;
    } cases[] = {
        { "../r_Pic_1.jpg", "" },
        { "a/b_Pic_1.jpg", "" },
        { "r_Pic.jpg", "<img src=\"r_Pic.jpg\" >" },
        { "r_Nofield_1.jpg", "" },
        { "\"_Pic_<x>.jpg", "<img src=\"&quot;_Pic_&lt;x&gt;.jpg\" >" },
    };
    for (const auto &c : cases) {
        services.values.insert("file", QString(c.value));
        // Each case starts at the first race, the record that holds the picture.
        races.First();
        const QString text = generate("[[:Start:Races]][[:Graphic:file]][[:Execute:stop]][[:End:]]");
        const QString element = QString::fromUtf8(c.element);
        if (element.isEmpty())
            EXPECT_FALSE(text.contains("<img")) << c.value << " gave " << text.toStdString();
        else
            EXPECT_TRUE(text.startsWith(element)) << c.value << " gave " << text.toStdString();
    }
    // No file escaped the out folder. Only the escaped-name case wrote a file, and it keeps its
    // raw name on disk.
    EXPECT_FALSE(QFile::exists(folder.filePath("r_Pic_1.jpg")));
    const QStringList written = QDir(folder.filePath("out")).entryList(QDir::Files);
    EXPECT_EQ(written, QStringList { "\"_Pic_<x>.jpg" });
}

TEST_F(HTMLoutputPictureTest, AFailedGenerationRemovesThePicturesItCreated)
{
    setPicture(100, 100);
    services.values.insert("file", QString("r_Pic_1.jpg"));
    services.values.insert("word", QString("maybe"));
    // The picture is written before the IfBlock fails on a non-Boolean value. The failure must
    // remove the file again.
    generate("[[:Start:Races]][[:Graphic:file]][[:IfBlock:word]][[:End:]][[:End:]]");
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(QFile::exists(folder.filePath("out/r_Pic_1.jpg")));
}

TEST(ReportRunRules, FileNames)
{
    const struct
    {
        const char *answer;
        const char *file;
    } saveAs[] = { { "Party", "Party.htm" }, { "party.HTM", "party.HTM" }, { "x.htm.bak", "x.htm.bak" } };
    for (const auto &c : saveAs)
        EXPECT_EQ(ReportRun::SaveAsFileName(c.answer), QString(c.file)) << c.answer;
    for (const char *good : { "Party.htm", "a b.htm", "x.htm.bak" })
        EXPECT_TRUE(ReportRun::IsPlainFileName(good)) << good;
    // Empty and blank names, separators of either kind, a parent reference and an absolute path
    // are all refused.
    for (const char *bad : { "", " ", "../x.htm", "a/b.htm", "a\\b.htm", "..", "/etc/passwd" })
        EXPECT_FALSE(ReportRun::IsPlainFileName(bad)) << bad;
}

class ReportRunTest : public HTMLoutputTest
{
protected:
    void SetUp() override
    {
        HTMLoutputTest::SetUp();
        program = folder.filePath("program");
        // This creates the template and output folders under the temporary program folder.
        ReportRun::EnsureFolders(program);
    }
    void writeTemplate(const QString &name, const QString &text)
    {
        // A failed ASSERT here only leaves the helper, and the test carries on.
        ASSERT_TRUE(TextFile::write(ReportRun::TemplatePath(program, name), text).ok);
    }
    QString program;
};

TEST_F(ReportRunTest, WritesTheReportUnderTheTemplatesName)
{
    writeTemplate("List.htm", "<p>\n[[:Start:Creatures]][[Name]] [[:End:]]\n</p>\n");
    writeTemplate("other.HTM", "x");
    // Template names are listed regardless of the case of the .htm ending.
    EXPECT_EQ(ReportRun::TemplateNames(program), (QStringList { "List.htm", "other.HTM" }));
    const ReportRun::Result run = ReportRun::Generate(output, services, program, "List.htm");
    ASSERT_TRUE(run.ok) << run.message.toStdString();
    QString written;
    ASSERT_TRUE(TextFile::read(ReportRun::OutputPath(program, "List.htm"), written).ok);
    // The template's LF line ends come out as CR LF in the written report.
    EXPECT_EQ(written, QString("<p>\r\nOgre Kobold Troll \r\n</p>\r\n"));
    EXPECT_EQ(run.outputPath, ReportRun::OutputPath(program, "List.htm"));
}

TEST_F(ReportRunTest, AFailureWritesNothingAndKeepsTheLastReport)
{
    // Bad2.htm's earlier report is written directly. The check at the end shows no failing
    // template added a file and that earlier file survived.
    writeTemplate("List.htm", "before [[:Start:Creatures(Hp >)]][[Name]][[:End:]]");
    writeTemplate("Bad.htm", "[[:IfBlock:word]]x[[:End:]]");
    writeTemplate("Bad2.htm", "x");
    ASSERT_TRUE(TextFile::write(ReportRun::OutputPath(program, "Bad2.htm"), "earlier").ok);
    services.values.insert("word", QString("maybe"));
    const struct
    {
        const char *name;
        const char *message;
    } cases[] = {
        { "List.htm", "The filter \"Hp >\" of the block \":Start:Creatures\" cannot be applied" },
        { "Missing.htm", "does not exist" },
        { "../List.htm", "is not the name of a report" },
        { "Bad.htm", "Boolean" },
    };
    for (const auto &c : cases) {
        const ReportRun::Result run = ReportRun::Generate(output, services, program, c.name);
        EXPECT_FALSE(run.ok) << c.name;
        EXPECT_TRUE(run.message.contains(c.message)) << c.name << ": " << run.message.toStdString();
    }
    EXPECT_EQ(QDir(program + "/report_output").entryList(QDir::Files), QStringList { "Bad2.htm" });
}

// A filter dialog closed without a choice makes no report: the template's later queries ask nothing, and
// the report made before stays.
TEST_F(ReportRunTest, ACancelledQueryMakesNoReport)
{
    // Two Query tags: cancelling the first must keep the second from opening another dialog.
    writeTemplate("List.htm", "[[:Query:Creatures]]\n[[:Query:Creatures]]\n[[:Start:Creatures]][[Name]] [[:End:]]\n");
    ASSERT_TRUE(TextFile::write(ReportRun::OutputPath(program, "List.htm"), "earlier").ok);
    services.queryAnswer = HTMLquery::Cancelled;
    const ReportRun::Result run = ReportRun::Generate(output, services, program, "List.htm");
    EXPECT_FALSE(run.ok);
    EXPECT_TRUE(run.cancelled);
    EXPECT_EQ(services.queryDialogs, 1);
    EXPECT_EQ(LastReportQuery, nullptr);
    QString written;
    ASSERT_TRUE(TextFile::read(ReportRun::OutputPath(program, "List.htm"), written).ok);
    EXPECT_EQ(written, QString("earlier"));

    services.queryAnswer = HTMLquery::AllRecords;
    ASSERT_TRUE(ReportRun::Generate(output, services, program, "List.htm").ok);
    ASSERT_TRUE(TextFile::read(ReportRun::OutputPath(program, "List.htm"), written).ok);
    // The Query tags write nothing, but the line ends after them remain.
    EXPECT_EQ(written, QString("\r\n\r\nOgre Kobold Troll \r\n"));
}

// A stray end, a block left open and a tag never closed are read as the tag language reads them: the
// report is written, and what was read leniently is named.
TEST_F(ReportRunTest, LooseEndsAreReadAsTheTagsReadAndTheReportIsWritten)
{
    services.values.insert("Title", QString("T"));
    // This value's name is the run-on tag's whole content, which shows the tag reads up to the
    // next closing brackets.
    services.values.insert("Title [[x", QString("R"));
    const struct
    {
        const char *name;
        const char *text;
        const char *report;
        const char *warning;
    } cases[] = {
        { "Stray.htm", "a[[:End:]]b", "ab\r\n", "closes no block" },
        { "Open.htm", "[[:Start:Creatures]][[Name]],", "Ogre,\r\nKobold,\r\nTroll,\r\n", "runs to the end" },
        // The line end the lines are joined with is no part of the tag's content.
        { "Unclosed.htm", "x[[Title", "xT", "is not closed with" },
        { "RunOn.htm", "[[Title [[x]]!", "R!\r\n", "runs on to the next" },
    };
    for (const auto &c : cases) {
        writeTemplate(c.name, c.text);
        const ReportRun::Result run = ReportRun::Generate(output, services, program, c.name);
        ASSERT_TRUE(run.ok) << c.name << ": " << run.message.toStdString();
        QString written;
        ASSERT_TRUE(TextFile::read(ReportRun::OutputPath(program, c.name), written).ok) << c.name;
        EXPECT_EQ(written, QString(c.report)) << c.name;
        // Each loose end yields exactly one warning, naming how it was read.
        ASSERT_EQ(run.warnings.size(), 1) << c.name;
        EXPECT_TRUE(run.warnings.first().contains(c.warning)) << run.warnings.first().toStdString();
    }
}

} // namespace
