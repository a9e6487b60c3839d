/*
 * Tests how a TTable cursor behaves over the test database: movement and its ends, the order of
 * its before/after hooks and handlers, posting, cancelling and aborting, Locate and Lookup,
 * bookmarks, several cursors on one table, and large views whose later rows are read on demand.
 * Each test gets a fresh fixture whose SetUp opens the being table into beings. Tests that need
 * more create tables through the database member and open extra cursors with table().
 * RecordingTable logs hook calls so tests can compare exact sequences. openBig and the expect
 * helpers build big tables where every row can be checked to read as itself.
 */
#include "DbTestSupport.h"

#include "platform/db/EAbort.h"
#include "platform/db/EDatabaseError.h"

namespace {

// Records every hook in order, as a subclass overriding them would see them.
class RecordingTable : public TTable
{
public:
    // Filled in call order by the overrides below and by handlers the tests install; tests clear
    // it between steps so each expectation covers one operation.
    QStringList events;

protected:
    // Each override appends its own name before calling the TTable version. An installed handler,
    // which the base hook runs, therefore shows up after the hook's entry, as in BeforeInsert
    // followed by handler BeforeInsert.
    void DoAfterCancel() override
    {
        events.append(QStringLiteral("AfterCancel"));
        TTable::DoAfterCancel();
    }
    void DoAfterDelete() override
    {
        events.append(QStringLiteral("AfterDelete"));
        TTable::DoAfterDelete();
    }
    void DoAfterEdit() override
    {
        events.append(QStringLiteral("AfterEdit"));
        TTable::DoAfterEdit();
    }
    void DoAfterInsert() override
    {
        events.append(QStringLiteral("AfterInsert"));
        TTable::DoAfterInsert();
    }
    void DoAfterOpen() override
    {
        events.append(QStringLiteral("AfterOpen"));
        TTable::DoAfterOpen();
    }
    void DoAfterPost() override
    {
        events.append(QStringLiteral("AfterPost"));
        TTable::DoAfterPost();
    }
    void DoAfterScroll() override
    {
        events.append(QStringLiteral("AfterScroll"));
        TTable::DoAfterScroll();
    }
    void DoBeforeCancel() override
    {
        events.append(QStringLiteral("BeforeCancel"));
        TTable::DoBeforeCancel();
    }
    void DoBeforeDelete() override
    {
        events.append(QStringLiteral("BeforeDelete"));
        TTable::DoBeforeDelete();
    }
    void DoBeforeEdit() override
    {
        events.append(QStringLiteral("BeforeEdit"));
        TTable::DoBeforeEdit();
    }
    void DoBeforeInsert() override
    {
        events.append(QStringLiteral("BeforeInsert"));
        TTable::DoBeforeInsert();
    }
    void DoBeforeOpen() override
    {
        events.append(QStringLiteral("BeforeOpen"));
        TTable::DoBeforeOpen();
    }
    void DoBeforePost() override
    {
        events.append(QStringLiteral("BeforePost"));
        TTable::DoBeforePost();
    }
    void DoBeforeScroll() override
    {
        events.append(QStringLiteral("BeforeScroll"));
        TTable::DoBeforeScroll();
    }
    void DoOnNewRecord() override
    {
        events.append(QStringLiteral("OnNewRecord"));
        TTable::DoOnNewRecord();
    }
};

class DataSetTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // beings stays open for the whole test unless the test closes it; tests needing another
        // cursor on the same table open one with table().
        beings = openBeings();
    }

    // big(ID, Rank, Text): rows of 4 kB each, more than a view keeps as read. Text starts with "<ID>:";
    // Rank, indexed, orders the rows otherwise (every number below rowCount once).
    std::unique_ptr<TTable> openBig(int rowCount, const QString &indexFieldNames = {})
    {
        // ID is the primary key, and an index by_rank on Rank lets a view opened with Rank as
        // index field names follow that order.
        database.CreateTable(describe(QStringLiteral("big"),
            { { "ID", TFieldType::ftInteger, 0, true }, { "Rank", TFieldType::ftInteger, 0, false },
                { "Text", TFieldType::ftMemo, 0, false } },
            QStringLiteral("ID"), { { "by_rank", "Rank", {} } }));
        // A recursive CTE yields 1..rowCount and fills every row in one statement. Rank is i *
        // 7919 % rowCount: with 3000 rows, ID 1 gets rank 1919, ID 2 rank 838 and ID 3000 rank 0,
        // so the Rank order starts with the last ID. Text is the ID, a colon and the hex of 2000
        // zero bytes, 4000 characters.
        database.Execute(
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                           "INSERT INTO big SELECT i, i * 7919 % %1, i || ':' || hex(zeroblob(2000)) FROM n")
                .arg(rowCount));
        auto big = table(QStringLiteral("big"), indexFieldNames);
        // Opened after the rows exist, so the view covers all rowCount rows from the start.
        big->Open();
        return big;
    }
    static bool readsAsItself(TDataSet &big)
    {
        // True when the current row's Text starts with its own ID and a colon, e.g. ID 42 with
        // Text 42:000…; a row whose Text came from another row carries another prefix.
        return big.FieldByName(QStringLiteral("Text"))
            ->AsString()
            .startsWith(QStringLiteral("%1:").arg(big.FieldByName(QStringLiteral("ID"))->AsInteger()));
    }
    // Returns 1..count in order, the expected order of big when no index field names are given.
    static QList<int> oneTo(int count)
    {
        QList<int> numbers;
        for (int i = 1; i <= count; ++i)
            numbers.append(i);
        return numbers;
    }
    // The rows around the cursor read, as a grid reads them, as the IDs at their places.
    static void expectAround(TDataSet &big, const QList<int> &ids)
    {
        TField *id = big.FieldByName(QStringLiteral("ID"));
        TField *text = big.FieldByName(QStringLiteral("Text"));
        // RecNo is one-based while FieldValueAt takes a zero-based index, hence the minus one.
        const int current = big.RecNo() - 1;
        // Checks up to three rows on each side of the cursor, clamped to the list: at RecNo 1 it
        // checks indexes 0 to 3; at the last of 5000 rows, indexes 4996 to 4999.
        for (int i = qMax(0, current - 3); i <= qMin(int(ids.size()) - 1, current + 3); ++i) {
            // Both the ID and the Text prefix are compared, so a row whose values came from
            // another row fails on either.
            EXPECT_EQ(big.FieldValueAt(i, id).toInt(), ids[i]) << i;
            EXPECT_TRUE(big.FieldValueAt(i, text).toString().startsWith(QStringLiteral("%1:").arg(ids[i])))
                << i;
        }
    }
    // The view holds these IDs in order, forwards and backwards, each row reading as itself.
    static void expectView(TDataSet &big, const QList<int> &ids)
    {
        TField *id = big.FieldByName(QStringLiteral("ID"));
        QList<int> forwards;
        // Walks from First to Eof; a failing ASSERT only returns from this helper, so the calling
        // test goes on with its next step.
        for (big.First(); !big.Eof(); big.Next()) {
            forwards.append(id->AsInteger());
            ASSERT_TRUE(readsAsItself(big)) << id->AsInteger();
        }
        EXPECT_EQ(forwards, ids);
        QList<int> backwards;
        // Walks back from Last to Bof, prepending so the list ends up in view order and compares
        // against the same ids as the forward walk.
        for (big.Last(); !big.Bof(); big.Prior()) {
            backwards.prepend(id->AsInteger());
            ASSERT_TRUE(readsAsItself(big)) << id->AsInteger();
        }
        EXPECT_EQ(backwards, ids);
    }

    // Cursor on the being table opened in SetUp; tests use its ID, Name and Level fields and its
    // o_name index.
    std::unique_ptr<TTable> beings;
};

TEST_F(DataSetTest, CursorStopsAtBothEnds)
{
    // A freshly opened empty table is at both ends at once, MoveBy moves nowhere and RecNo is
    // zero.
    EXPECT_TRUE(beings->IsEmpty());
    EXPECT_TRUE(beings->Bof());
    EXPECT_TRUE(beings->Eof());
    EXPECT_EQ(beings->MoveBy(1), 0);
    EXPECT_EQ(beings->RecNo(), 0);

    for (int id = 1; id <= 3; ++id)
        addBeing(*beings, id, QStringLiteral("B%1").arg(id));
    // With rows, First sets Bof but not Eof, and Prior at the first row keeps RecNo at 1.
    beings->First();
    EXPECT_TRUE(beings->Bof());
    EXPECT_FALSE(beings->Eof());
    beings->Prior();
    EXPECT_EQ(beings->RecNo(), 1);
    EXPECT_TRUE(beings->Bof());
    // MoveBy returns the distance actually moved. From row 1 of 3, a request of 5 moves 2 and
    // stops on the last row with Eof set; from row 3, a request of -10 moves -2.
    EXPECT_EQ(beings->MoveBy(5), 2);
    EXPECT_EQ(beings->RecNo(), 3);
    EXPECT_TRUE(beings->Eof());
    // Next at the end leaves the cursor on row 3, still reading its values.
    beings->Next();
    EXPECT_EQ(beings->RecNo(), 3);
    EXPECT_EQ(beings->FieldByName(QStringLiteral("ID"))->AsInteger(), 3);
    beings->Last();
    EXPECT_TRUE(beings->Eof());
    EXPECT_EQ(beings->MoveBy(-10), -2);
    EXPECT_TRUE(beings->Bof());
    // SetRecNo is one-based: 2 reaches the second row added, B2.
    beings->SetRecNo(2);
    EXPECT_EQ(beings->FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("B2"));
    EXPECT_EQ(column(*beings, QStringLiteral("ID")), (QStringList { "1", "2", "3" }));
    EXPECT_EQ(beings->RecordCount(), 3);
}

TEST_F(DataSetTest, EventOrderOfInsertPostCancelEditAndDelete)
{
    // The fixture's cursor is closed before the recording table opens the same being table.
    beings->Close();
    RecordingTable t;
    t.SetDatabase(&database);
    t.SetTableName(QStringLiteral("being"));
    // Handlers installed alongside the overrides show at which point the base hooks call them.
    t.SetBeforeInsert([&](TDataSet *) { t.events.append("handler BeforeInsert"); });
    t.SetAfterInsert([&](TDataSet *) {
        t.events.append(QStringLiteral("handler AfterInsert state=%1").arg(int(t.State())));
    });
    t.Open();
    EXPECT_EQ(t.events, (QStringList { "BeforeOpen", "AfterOpen" })); // empty: no AfterScroll

    t.events.clear();
    t.Append();
    // Append runs BeforeInsert, its handler, then BeforeScroll; OnNewRecord comes before
    // AfterInsert, and AfterScroll comes last. The handler logs the state cast to int, so this
    // expectation depends on the numeric order of TDataSetState.
    EXPECT_EQ(t.events,
        (QStringList { "BeforeInsert", "handler BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert",
            "handler AfterInsert state=3", "AfterScroll" }));
    EXPECT_FALSE(t.Modified()); // nothing typed yet

    t.events.clear();
    // ID is required, so it is set before Post; posting the inserted row fires only BeforePost and
    // AfterPost, with no scroll events.
    t.FieldByName(QStringLiteral("ID"))->SetAsInteger(1);
    t.Post();
    EXPECT_EQ(t.events, (QStringList { "BeforePost", "AfterPost" }));

    t.events.clear();
    t.Edit();
    t.FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("x"));
    t.Cancel();
    // Cancelling an edit restores the posted values: Name was never set, so it reads null again.
    EXPECT_EQ(t.events, (QStringList { "BeforeEdit", "AfterEdit", "BeforeCancel", "AfterCancel" }));
    EXPECT_TRUE(t.FieldByName(QStringLiteral("Name"))->IsNull());

    t.events.clear();
    t.Delete();
    // Deleting the only row scrolls: BeforeScroll follows BeforeDelete, and AfterScroll follows
    // AfterDelete.
    EXPECT_EQ(t.events, (QStringList { "BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll" }));
    EXPECT_TRUE(t.IsEmpty());

    t.events.clear();
    t.Edit(); // on an empty data set Edit inserts
    EXPECT_EQ(t.State(), TDataSetState::dsInsert);
    t.Cancel();
    // Only the first event is checked: the insert started by Edit begins with BeforeInsert, and
    // Cancel leaves the table empty.
    EXPECT_EQ(t.events.first(), QStringLiteral("BeforeInsert"));
    EXPECT_TRUE(t.IsEmpty());
}

TEST_F(DataSetTest, MovingOffAnEditedRowPostsItAndAnUntouchedEditIsCancelled)
{
    addBeing(*beings, 1, QStringLiteral("A"));
    addBeing(*beings, 2, QStringLiteral("B"));
    // Counting posts through AfterPost tells a real post apart from a cancelled edit.
    int posts = 0;
    beings->SetAfterPost([&](TDataSet *) { ++posts; });
    beings->First();
    beings->Edit();
    beings->FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("A2"));
    // Moving off a modified row posts it implicitly and returns to dsBrowse.
    beings->Next();
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(beings->State(), TDataSetState::dsBrowse);
    // Edit with no field changed, followed by a move, does not post: posts stays at 1.
    beings->Edit();
    beings->First();
    EXPECT_EQ(posts, 1);
    // A second cursor opened afterwards reads the stored rows, showing that A2 was written.
    auto other = table(QStringLiteral("being"));
    other->Open();
    EXPECT_EQ(column(*other, QStringLiteral("Name")), (QStringList { "A2", "B" }));
}

TEST_F(DataSetTest, BeforeHandlerAbortLeavesTheDataSetAsItWas)
{
    addBeing(*beings, 1, QStringLiteral("A"));
    // Abort raises EAbort from inside the BeforePost handler, which stops Post before anything is
    // written.
    beings->SetBeforePost([](TDataSet *) { Abort(); });
    beings->Edit();
    beings->FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("changed"));
    EXPECT_THROW(beings->Post(), EAbort);
    // After the abort the row is still in edit with the typed value, so the caller can correct it
    // and post again, or cancel.
    EXPECT_EQ(beings->State(), TDataSetState::dsEdit);
    EXPECT_EQ(beings->FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("changed"));
    beings->Cancel();
    // Passing nullptr removes the handler, so the operations that follow are not aborted by it.
    beings->SetBeforePost(nullptr);
    beings->SetBeforeDelete([](TDataSet *) { Abort(); });
    EXPECT_THROW(beings->Delete(), EAbort);
    // The aborted Delete keeps the row, with the cursor on it and its original name.
    EXPECT_EQ(beings->RecordCount(), 1);
    EXPECT_EQ(beings->FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("A"));
}

TEST_F(DataSetTest, RequiredFieldIsCheckedOnPostAndNothingIsWritten)
{
    // Only Name is set; the required ID stays null.
    beings->Append();
    beings->FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("nameless"));
    try {
        beings->Post();
        FAIL() << "posted without an ID";
    } catch (const EDatabaseError &error) {
        // The message names the missing field. The row stays in dsInsert, and the Cancel below
        // leaves the table empty, so nothing was written.
        EXPECT_TRUE(error.message().contains(QStringLiteral("Field 'ID' must have a value"))) << error.what();
    }
    EXPECT_EQ(beings->State(), TDataSetState::dsInsert);
    beings->Cancel();
    EXPECT_TRUE(beings->IsEmpty());
}

TEST_F(DataSetTest, PostErrorHandlerCanRetryOrAbort)
{
    addBeing(*beings, 1, QStringLiteral("A"));
    int calls = 0;
    // The handler receives the failed error and may change the record before choosing daRetry,
    // which posts again. Here it turns the duplicate ID 1 into 2, so the retry succeeds.
    beings->SetOnPostError([&](TDataSet *dataSet, EDatabaseError &error, TDataAction &action) {
        ++calls;
        EXPECT_TRUE(error.message().toLower().contains(QStringLiteral("key violation")));
        dataSet->FieldByName(QStringLiteral("ID"))->SetAsInteger(2);
        action = TDataAction::daRetry;
    });
    // addBeing posts a second row with ID 1, which violates the key; the handler runs once, and
    // the row is stored as 2.
    addBeing(*beings, 1, QStringLiteral("duplicate"));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(column(*beings, QStringLiteral("ID")), (QStringList { "1", "2" }));

    beings->SetOnPostError(
        [](TDataSet *, EDatabaseError &, TDataAction &action) { action = TDataAction::daAbort; });
    beings->Append();
    beings->FieldByName(QStringLiteral("ID"))->SetAsInteger(1);
    EXPECT_THROW(beings->Post(), EAbort);
    EXPECT_EQ(beings->State(), TDataSetState::dsInsert);
}

TEST_F(DataSetTest, LocateWithOptionsAndLookupWithoutMoving)
{
    addBeing(*beings, 1, QStringLiteral("Goblin"), 1);
    addBeing(*beings, 2, QStringLiteral("Goblin Chief"), 3);
    addBeing(*beings, 3, QStringLiteral("Orc"), 2);
    struct Case
    {
        QString fields;
        QVariant values;
        TLocateOptions options;
        int expectedId; // 0: not found
    };
    // The lower-case value orc is found only with loCaseInsensitive. loPartialKey matches a
    // prefix, so Goblin C finds Goblin Chief, and goblin with both options finds the first Goblin.
    // Several fields are joined with ; and take a QVariantList. The string 2 finds the integer ID
    // 2.
    const QList<Case> cases = {
        { "Name", "Orc", {}, 3 },
        { "name", "orc", {}, 0 },
        { "Name", "orc", TLocateOption::loCaseInsensitive, 3 },
        { "Name", "Goblin C", TLocateOption::loPartialKey, 2 },
        { "Name", "goblin", TLocateOption::loPartialKey, 0 },
        { "Name", "goblin", TLocateOption::loPartialKey | TLocateOption::loCaseInsensitive, 1 },
        { "Name;Level", QVariantList { "Goblin Chief", 3 }, {}, 2 },
        { "Name;Level", QVariantList { "Goblin Chief", 2 }, {}, 0 },
        { "ID", "2", {}, 2 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.fields + u' ' + c.values.toString()).toStdString());
        // Each case starts from the first row, so a failed Locate can be seen to leave the cursor
        // there.
        beings->First();
        EXPECT_EQ(beings->Locate(c.fields, c.values, c.options), c.expectedId != 0);
        if (c.expectedId)
            EXPECT_EQ(beings->FieldByName(QStringLiteral("ID"))->AsInteger(), c.expectedId);
        else
            EXPECT_EQ(beings->RecNo(), 1);
    }
    beings->First();
    // Lookup returns the named result field, or a QVariantList for several fields, and an invalid
    // QVariant when no row matches; the cursor stays on row 1 throughout.
    EXPECT_EQ(
        beings->Lookup(QStringLiteral("ID"), 3, QStringLiteral("Name")).toString(), QStringLiteral("Orc"));
    EXPECT_EQ(beings->Lookup(QStringLiteral("ID"), 2, QStringLiteral("Name;Level")),
        QVariant(QVariantList { "Goblin Chief", 3 }));
    EXPECT_FALSE(beings->Lookup(QStringLiteral("ID"), 9, QStringLiteral("Name")).isValid());
    EXPECT_EQ(beings->RecNo(), 1);
    // An unknown key field raises EDatabaseError instead of returning false.
    EXPECT_THROW(beings->Locate(QStringLiteral("Nope"), 1), EDatabaseError);
}

TEST_F(DataSetTest, BookmarksSurviveRefreshAndReorder)
{
    for (int id = 1; id <= 4; ++id)
        addBeing(*beings, id, QStringLiteral("B%1").arg(id));
    // The bookmark is taken on the third row, ID 3.
    beings->SetRecNo(3);
    const TBookmark mark = beings->GetBookmark();
    beings->First();
    // Neither Refresh nor switching to the o_name index invalidates the mark; GotoBookmark still
    // lands on ID 3.
    beings->Refresh();
    beings->SetIndexName(QStringLiteral("o_name"));
    EXPECT_TRUE(beings->BookmarkValid(mark));
    beings->GotoBookmark(mark);
    EXPECT_EQ(beings->FieldByName(QStringLiteral("ID"))->AsInteger(), 3);
    // Deleting the bookmarked row invalidates the mark, and GotoBookmark then raises.
    beings->Delete();
    EXPECT_FALSE(beings->BookmarkValid(mark));
    EXPECT_THROW(beings->GotoBookmark(mark), EDatabaseError);
}

TEST_F(DataSetTest, TwoCursorsSeeEachOthersPostsAtTheNextFirstOrRefresh)
{
    // Opened by the name BEING.DB, this cursor sees the rows added through beings and later writes
    // its change into the table beings searches.
    auto other = table(QStringLiteral("BEING.DB"));
    other->Open();
    addBeing(*beings, 1, QStringLiteral("A"));
    addBeing(*beings, 2, QStringLiteral("B"));
    // First makes other see the two rows posted through beings after it opened.
    other->First();
    EXPECT_EQ(other->RecordCount(), 2);

    other->Last();
    beings->First();
    beings->Next();
    beings->Delete(); // the row the other cursor stands on
    // The row other stands on still reads without error, but Edit on it raises, and Delete only
    // removes it from other's view; Refresh then counts the one remaining row.
    EXPECT_NO_THROW(other->FieldByName(QStringLiteral("Name"))->AsString());
    EXPECT_THROW(other->Edit(), EDatabaseError);
    EXPECT_NO_THROW(other->Delete()); // only drops it from the view
    other->Refresh();
    EXPECT_EQ(other->RecordCount(), 1);

    // The change posted through other is found by beings with Locate.
    other->Edit();
    other->FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("A-other"));
    other->Post();
    EXPECT_TRUE(beings->Locate(QStringLiteral("Name"), QStringLiteral("A-other")));
}

TEST_F(DataSetTest, ARowDeletedOrChangedThroughAnotherCursorReadsSoOnceThisOneMovesOntoIt)
{
    for (int id = 1; id <= 3; ++id)
        addBeing(*beings, id, QStringLiteral("Row %1").arg(id));
    auto other = table(QStringLiteral("being"));
    other->Open();
    other->First();
    // The lambdas read other's current Name, so each check follows where its cursor stands.
    const auto nameOf = [&] { return other->FieldByName(QStringLiteral("Name"))->AsString(); };
    const auto nameIsNull = [&] { return other->FieldByName(QStringLiteral("Name"))->IsNull(); };

    beings->First();
    beings->Next();
    beings->Delete(); // row 2
    beings->Edit();   // row 3
    beings->FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("Changed"));
    beings->Post();

    // other moves onto row 2, deleted through beings after other read its view: Name reads null,
    // and Edit raises.
    other->Next();
    EXPECT_TRUE(nameIsNull()) << nameOf().toStdString();
    EXPECT_THROW(other->Edit(), EDatabaseError);
    // Row 3 reads the name posted through beings. Going back still finds row 2 null, and row 1
    // reads unchanged.
    other->Next();
    EXPECT_EQ(nameOf(), QStringLiteral("Changed"));
    other->Prior();
    EXPECT_TRUE(nameIsNull());
    other->SetRecNo(1);
    EXPECT_EQ(nameOf(), QStringLiteral("Row 1"));
    // Only Refresh drops the deleted row from other's count.
    other->Refresh();
    EXPECT_EQ(other->RecordCount(), 2);
}

TEST_F(DataSetTest, HandlersMayWorkOnOtherDataSetsWhileAnOperationRuns)
{
    createSkills();
    auto skills = table(QStringLiteral("char_skills"));
    skills->Open();
    auto reader = table(QStringLiteral("being"));
    reader->Open();
    // The handler runs while beings is posting. reader->First picks up the row just posted, so
    // RecordCount is 1 after the first add and 2 after the second; that count is written as
    // skill_id.
    beings->SetAfterPost([&](TDataSet *dataSet) {
        // Re-entrant: another cursor on the same table reads the new row, another table is written.
        reader->First();
        append(*skills, { "Creat_id", "skill_id", "SubType" },
            { dataSet->FieldByName(QStringLiteral("ID"))->Value(), reader->RecordCount(), QVariant() });
    });
    addBeing(*beings, 1, QStringLiteral("A"));
    addBeing(*beings, 2, QStringLiteral("B"));
    EXPECT_EQ(column(*skills, QStringLiteral("skill_id")), (QStringList { "1", "2" }));
}

TEST_F(DataSetTest, WrongStateOperationsRaise)
{
    // In dsBrowse, setting a field raises.
    EXPECT_THROW(
        beings->FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("x")), EDatabaseError);
    try {
        beings->FieldByName(QStringLiteral("Missing"));
        FAIL();
    } catch (const EDatabaseError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("Field 'Missing' not found")));
    }
    // Delete on the empty table raises; after Close, moving and inserting raise too.
    EXPECT_THROW(beings->Delete(), EDatabaseError);
    beings->Close();
    EXPECT_THROW(beings->Next(), EDatabaseError);
    EXPECT_THROW(beings->Insert(), EDatabaseError);
    // A separate read-only table on the same data opens, but Append on it raises.
    TTable readOnly;
    readOnly.SetDatabase(&database);
    readOnly.SetTableName(QStringLiteral("being"));
    readOnly.SetReadOnly(true);
    readOnly.Open();
    EXPECT_THROW(readOnly.Append(), EDatabaseError);
}

TEST_F(DataSetTest, FieldsOfAWideTableAreFoundByNameInAnyCase)
{
    QList<TFieldDef> fields { { "ID", TFieldType::ftInteger, 0, true } };
    // Thirty extra integer fields besides ID.
    for (int c = 0; c < 30; ++c)
        fields.append({ QStringLiteral("Field%1").arg(c), TFieldType::ftInteger, 0, false });
    database.CreateTable(describe(QStringLiteral("wide"), fields, QStringLiteral("ID")));
    auto wide = table(QStringLiteral("wide"));
    wide->Open();
    TField *field = wide->FindField(QStringLiteral("Field7"));
    ASSERT_NE(field, nullptr);
    // FindField ignores case but matches the whole name, so Field77 does not find Field7.
    for (const char *name : { "field7", "FIELD7", "fIeLd7" })
        EXPECT_EQ(wide->FindField(QLatin1String(name)), field) << name;
    EXPECT_EQ(wide->FindField(QStringLiteral("Field77")), nullptr);

    // A field added while closed is found once the table opens again.
    wide->Close();
    // The calculated field is added while closed and can be found, in any case, after Open.
    wide->AddCalculatedField(QStringLiteral("Total"), TFieldType::ftInteger);
    wide->Open();
    EXPECT_NE(wide->FindField(QStringLiteral("total")), nullptr);
    EXPECT_EQ(wide->FindField(QStringLiteral("Field7")), wide->FindField(QStringLiteral("FIELD7")));
}

TEST_F(DataSetTest, LargeTableOpensAndRereadsRowsPastItsKeptValues)
{
    // The 3000 being rows are added in one transaction, with Level id % 7.
    database.StartTransaction();
    for (int id = 1; id <= 3000; ++id)
        addBeing(*beings, id, QStringLiteral("N%1").arg(id), id % 7);
    database.Commit();
    // wide has ID plus 200 integer columns, F0 to F199.
    database.CreateTable(describe(
        QStringLiteral("wide"),
        [] {
            QList<TFieldDef> fields { { "ID", TFieldType::ftInteger, 0, true } };
            for (int c = 0; c < 200; ++c)
                fields.append({ QStringLiteral("F%1").arg(c), TFieldType::ftInteger, 0, false });
            return fields;
        }(),
        QStringLiteral("ID")));
    auto wide = table(QStringLiteral("wide"));
    wide->Open();
    database.StartTransaction();
    // Only ID and F199 are set; F199 holds id * 2.
    for (int id = 1; id <= 3000; ++id) {
        wide->Append();
        wide->FieldByName(QStringLiteral("ID"))->SetAsInteger(id);
        wide->FieldByName(QStringLiteral("F199"))->SetAsInteger(id * 2);
        wide->Post();
    }
    database.Commit();
    // Close and Open make the walk below run over a freshly opened view.
    wide->Close();
    wide->Open();
    qint64 sum = 0;
    int rows = 0;
    for (wide->First(); !wide->Eof(); wide->Next()) {
        sum += wide->FieldByName(QStringLiteral("F199"))->AsInteger();
        ++rows;
    }
    EXPECT_EQ(rows, 3000);
    // F199 sums to 2 × (1 + … + 3000) = 2 × 4501500 = 9003000, which is 3000 × 3001.
    EXPECT_EQ(sum, qint64(3000) * 3001);
    // SetRecNo far into the view reaches ID 2999 because the rows are ordered by ID.
    wide->SetRecNo(2999);
    EXPECT_EQ(wide->FieldByName(QStringLiteral("ID"))->AsInteger(), 2999);
}

// Past the memory the view keeps, rows are read a window at a time around the cursor: every row must still
// read as itself, forwards, backwards, by index as a grid reads, and after writes by another cursor.
TEST_F(DataSetTest, RowsPastTheKeptOnesReadAsThemselvesInAnyOrder)
{
    constexpr int rowCount = 3000;
    auto big = openBig(rowCount);
    TField *id = big->FieldByName(QStringLiteral("ID"));
    TField *text = big->FieldByName(QStringLiteral("Text"));
    QList<int> ids = oneTo(rowCount);
    // The whole view is checked in both directions, then indexes in scattered order, including
    // neighbours and a jump back to the start; with no index, index n holds ID n + 1.
    expectView(*big, ids);
    for (const int index : { 2999, 10, 2500, 2501, 1500, 2998, 0 })
        EXPECT_EQ(big->FieldValueAt(index, id).toInt(), index + 1);

    // A second cursor deletes ID 2800. After that, its own RecNo 2900 is ID 2901, whose Text it
    // changes.
    auto other = table(QStringLiteral("big"));
    other->Open();
    other->SetRecNo(2800);
    other->Delete();
    other->SetRecNo(2900);
    other->Edit();
    other->FieldByName(QStringLiteral("Text"))->SetAsString(QStringLiteral("2901:changed"));
    other->Post();
    // big still counts ID 2800 at RecNo 2800 but reads it as deleted, with null Text, while ID
    // 2901 shows the other cursor's write.
    big->SetRecNo(2800);
    EXPECT_TRUE(text->IsNull());
    big->SetRecNo(2901);
    EXPECT_EQ(text->AsString(), QStringLiteral("2901:changed"));
    big->Edit();
    text->SetAsString(QStringLiteral("2901:again"));
    big->Post();
    // Moving far away and back makes big read row 2901 again, and its own post must still be seen.
    big->SetRecNo(10);
    big->SetRecNo(2901);
    EXPECT_EQ(text->AsString(), QStringLiteral("2901:again"));
}

// Rows past the in-memory part are read when the cursor or a grid gets near them: a row deleted before then
// reads as deleted (null), its neighbours as themselves.
TEST_F(DataSetTest, RowsDeletedBeforeTheirWindowIsReadReadAsDeleted)
{
    auto big = openBig(3000);
    EXPECT_EQ(big->RecordCount(), 3000); // the view's ids, read before the rows go
    // Deleted directly in SQL after the view read its ids, but before rows that far on were read.
    database.Execute(QStringLiteral("DELETE FROM big WHERE ID IN (2600, 2601)"));
    TField *id = big->FieldByName(QStringLiteral("ID"));
    TField *text = big->FieldByName(QStringLiteral("Text"));
    // Index 2598 is ID 2599 and reads; indexes 2599 and 2600, IDs 2600 and 2601, read null; index
    // 2601, ID 2602, reads as itself.
    EXPECT_EQ(big->FieldValueAt(2598, id).toInt(), 2599);
    EXPECT_TRUE(big->FieldValueAt(2599, id).isNull());
    EXPECT_TRUE(big->FieldValueAt(2600, text).isNull());
    EXPECT_TRUE(big->FieldValueAt(2601, text).toString().startsWith(QStringLiteral("2602:")));
    EXPECT_EQ(big->RecordCount(), 3000); // until the view is read again
    big->Refresh();
    EXPECT_EQ(big->RecordCount(), 2998);
}

// A large view reads the ids of its rows past the in-memory part only once something needs them: those rows
// as they are then, each once and in view order, whatever others wrote in between; and its own first write
// keeps the view whole.
TEST_F(DataSetTest, ALargeViewReadsItsLaterRowsAsTheyAreWhenFirstNeeded)
{
    constexpr int rowCount = 3000;
    // Runs once in ID order and once in Rank order, dropping the table before the second pass so
    // openBig can create it again.
    for (const QString &order : { QString(), QStringLiteral("Rank") }) {
        SCOPED_TRACE(order.toStdString());
        if (!order.isEmpty())
            database.Execute(QStringLiteral("DROP TABLE big"));
        auto big = openBig(rowCount, order);
        QList<int> ids = oneTo(rowCount);
        if (!order.isEmpty())
            for (int i = 1; i <= rowCount; ++i)
                ids[i * 7919 % rowCount] = i;
        // The front row of the view: ID 1 in ID order, ID 3000 in Rank order.
        const int first = ids.first();
        // The number of ids Open read; the check requires far fewer than all 3000, so the rows
        // changed below are reached later.
        const int known = big->KnownRecordCount();
        EXPECT_LT(known, 1200);
        // Past the in-memory part in both orders: row 2801 has rank 2119, row 1105 rank 2495.
        database.Execute(QStringLiteral("DELETE FROM big WHERE ID = 2801"));
        // 3001 with rank 5000 sorts after every unread row in either order, so it is expected at
        // the end.
        database.Execute(QStringLiteral("INSERT INTO big VALUES (3001, 5000, '3001:new')"));
        // The first row, already read, now sorts last by rank: it must not come twice.
        database.Execute(QStringLiteral("UPDATE big SET Rank = 9999 WHERE ID = %1").arg(first));
        // A row not read yet now sorts first by rank, among the rows read: it must not be lost.
        database.Execute(QStringLiteral("UPDATE big SET Rank = -5 WHERE ID = 1105"));
        // Expected order for the by-index read: 2801 is gone, 3001 is at the end, and the
        // already-read front row stays first. In Rank order, 1105 sits right after the known rows,
        // where the later rows begin with the lowest rank.
        ids.removeAll(2801);
        ids.append(3001);
        if (!order.isEmpty()) {
            ids.removeAll(1105);
            ids.insert(known, 1105);
        }
        TField *id = big->FieldByName(QStringLiteral("ID"));
        QList<int> read; // by index, as a grid reads: moving to the first row would read the view again
        for (int i = 0; i < big->RecordCount(); ++i)
            read.append(big->FieldValueAt(i, id).toInt());
        EXPECT_EQ(read, ids);
        // Only in Rank order does a raised rank move a row to the end; in ID order the list is
        // left alone.
        const auto toTheEndByRank = [&](int moved) {
            if (!order.isEmpty()) {
                ids.removeAll(moved);
                ids.append(moved);
            }
        };
        // expectView starts with First, which reads the view again: the old front row now sorts
        // last and 1105 first.
        toTheEndByRank(first);
        if (!order.isEmpty()) {
            ids.removeAll(1105);
            ids.prepend(1105);
        }
        expectView(*big, ids);

        // Reopening reads the view afresh. Its own post of rank 10000 on the front row must move
        // that row to the end in Rank order, with the cursor staying on it.
        big->Close();
        big->Open();
        const int moving = ids.first();
        big->Edit();
        big->FieldByName(QStringLiteral("Rank"))->SetAsInteger(10000);
        big->Post();
        toTheEndByRank(moving);
        EXPECT_EQ(id->AsInteger(), moving);
        expectView(*big, ids);
    }
}

// The view's id index is redone only from the first row that moved; every row must still be found
// by its bookmark after inserts, deletes and re-keyed rows in the middle of the view.
TEST_F(DataSetTest, BookmarksFindTheirRowsAfterChangesInTheMiddleOfTheView)
{
    // Ten rows with even IDs 2 to 20 leave gaps for inserts between them.
    for (int id = 2; id <= 20; id += 2)
        addBeing(*beings, id, QStringLiteral("B%1").arg(id));
    // Takes a bookmark per row in view order, goes to each, and checks both the IDs found and that
    // CompareBookmarks gives -1 for each consecutive pair.
    auto expectBookmarksFindTheirRows = [&](const QList<int> &ids) {
        QList<TBookmark> marks;
        for (beings->First(); !beings->Eof(); beings->Next())
            marks.append(beings->GetBookmark());
        QList<int> found;
        for (const TBookmark &mark : marks) {
            beings->GotoBookmark(mark);
            found.append(beings->FieldByName(QStringLiteral("ID"))->AsInteger());
        }
        EXPECT_EQ(found, ids);
        for (int i = 1; i < marks.size(); ++i)
            EXPECT_EQ(beings->CompareBookmarks(marks[i - 1], marks[i]), -1);
    };
    // Bookmarks on 8 and 18, taken before any change, must still work after rows move around them.
    const TBookmark eight = [&] {
        beings->Locate(QStringLiteral("ID"), 8);
        return beings->GetBookmark();
    }();
    const TBookmark eighteen = [&] {
        beings->Locate(QStringLiteral("ID"), 18);
        return beings->GetBookmark();
    }();

    addBeing(*beings, 5, QStringLiteral("B5")); // lands in the middle
    expectBookmarksFindTheirRows({ 2, 4, 5, 6, 8, 10, 12, 14, 16, 18, 20 });

    // Deleting 8 invalidates only its own mark; 18, further on, still finds its row.
    beings->GotoBookmark(eight);
    beings->Delete();
    EXPECT_FALSE(beings->BookmarkValid(eight));
    beings->GotoBookmark(eighteen);
    EXPECT_EQ(beings->FieldByName(QStringLiteral("ID"))->AsInteger(), 18);
    expectBookmarksFindTheirRows({ 2, 4, 5, 6, 10, 12, 14, 16, 18, 20 });

    // Re-keying ID 4 to 15 moves it between 14 and 16; then ID 1 goes in front, shifting every
    // row.
    beings->Locate(QStringLiteral("ID"), 4);
    beings->Edit();
    beings->FieldByName(QStringLiteral("ID"))->SetAsInteger(15); // moves further down
    beings->Post();
    addBeing(*beings, 1, QStringLiteral("B1")); // at the front
    expectBookmarksFindTheirRows({ 1, 2, 5, 6, 10, 12, 14, 15, 16, 18, 20 });
}

// Past the in-memory part a row holds nothing until it is read: deletes, edits, inserts and posts that
// re-place a row there, by this cursor, must keep the view in order and every row reading as itself.
TEST_F(DataSetTest, WritesPastTheKeptRowsKeepTheViewInOrder)
{
    constexpr int rowCount = 5000; // a few windows past the in-memory part
    auto big = openBig(rowCount);
    TField *id = big->FieldByName(QStringLiteral("ID"));
    TField *text = big->FieldByName(QStringLiteral("Text"));
    QList<int> ids = oneTo(rowCount);
    // Sets ID and Text on the current record, editing unless inserting, then posts. It checks that
    // the cursor followed the row to its new place and that the row reads as itself.
    const auto write = [&](int newId, bool inserting) {
        if (!inserting)
            big->Edit();
        id->SetAsInteger(newId);
        text->SetAsString(QStringLiteral("%1:written").arg(newId));
        big->Post();
        EXPECT_EQ(id->AsInteger(), newId);
        EXPECT_TRUE(readsAsItself(*big));
    };
    // gone leaves the view (-1: none), newId comes before the ID before (-1: at the end).
    const auto moved = [&](int gone, int newId, int before) {
        ids.removeAll(gone);
        // For example, moved(4600, 0, 1) removes 4600 and inserts 0 at the index of 1, the front;
        // a before of -1 appends.
        ids.insert(before < 0 ? ids.size() : ids.indexOf(before), newId);
        expectAround(*big, ids);
    };

    // Deleting RecNo 4000, ID 4000, leaves the cursor on the next row, 4001.
    big->SetRecNo(4000);
    big->Delete();
    ids.removeAll(4000);
    EXPECT_EQ(id->AsInteger(), 4001);
    expectAround(*big, ids);
    ASSERT_TRUE(big->Locate(QStringLiteral("ID"), 4500));
    // Rewriting 4500 with its own ID keeps it in place.
    write(4500, false);
    expectAround(*big, ids);
    big->Insert(); // lands in its place by key, past the in-memory part
    write(4000, true);
    moved(-1, 4000, 4001);
    big->Append();
    write(9000, true);
    moved(-1, 9000, -1);
    ASSERT_TRUE(big->Locate(QStringLiteral("ID"), 4600));
    write(0, false); // from past the window to the front
    moved(4600, 0, 1);
    ASSERT_TRUE(big->Locate(QStringLiteral("ID"), 20));
    write(8000, false); // from the in-memory part to near the end
    moved(20, 8000, 9000);
    // After all the writes, every row reads as itself in both directions.
    expectView(*big, ids);

    ASSERT_TRUE(big->Locate(QStringLiteral("ID"), 4999));
    // A bookmark on a row far past the in-memory part is used again after First; then Refresh
    // rebuilds the view in the same order.
    const TBookmark mark = big->GetBookmark();
    big->First();
    big->GotoBookmark(mark);
    EXPECT_EQ(id->AsInteger(), 4999);
    big->Refresh();
    expectView(*big, ids);
}

// A view ordered otherwise than by row id reads past its in-memory part as well: key search, bookmarks and
// a re-placed row find their rows.
TEST_F(DataSetTest, AViewInAnotherOrderReadsPastItsKeptRows)
{
    constexpr int rowCount = 5000;
    auto big = openBig(rowCount, QStringLiteral("Rank"));
    TField *id = big->FieldByName(QStringLiteral("ID"));
    TField *rank = big->FieldByName(QStringLiteral("Rank"));
    QList<int> idOfRank(rowCount);
    // Rank r belongs to the ID at index r, so the view in Rank order is idOfRank itself.
    for (int i = 1; i <= rowCount; ++i)
        idOfRank[i * 7919 % rowCount] = i;
    QList<int> ids = idOfRank;
    expectView(*big, ids);

    // FindKey searches by Rank; the loop ends on rank 4000, where the bookmark is taken.
    for (const int wanted : { 4999, 3100, 2500, 4000 }) {
        ASSERT_TRUE(big->FindKey({ wanted }));
        EXPECT_EQ(id->AsInteger(), idOfRank[wanted]);
        EXPECT_TRUE(readsAsItself(*big));
    }
    const TBookmark mark = big->GetBookmark(); // rank 4000
    big->First();
    big->GotoBookmark(mark);
    EXPECT_EQ(rank->AsInteger(), 4000);

    // Deleting the row of rank 4000 leaves the cursor on a neighbour, checked together with the
    // rows around it.
    big->Delete();
    ids.removeAll(idOfRank[4000]);
    expectAround(*big, ids);
    ASSERT_TRUE(big->FindKey({ 4500 }));
    big->Edit();
    // Rank -1 is below every rank, so after Post the row and the cursor are at RecNo 1.
    rank->SetAsInteger(-1); // to the front
    big->Post();
    EXPECT_EQ(big->RecNo(), 1);
    ids.removeAll(idOfRank[4500]);
    ids.prepend(idOfRank[4500]);
    expectAround(*big, ids);
    // Jumping to RecNo 4500 checks that the rows there still line up after a row left the middle.
    big->SetRecNo(4500);
    expectAround(*big, ids);
    expectView(*big, ids);
    // The mark on the deleted rank-4000 row no longer validates.
    EXPECT_FALSE(big->BookmarkValid(mark));
}

} // namespace
