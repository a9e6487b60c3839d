#include "DbTestSupport.h"

#include "platform/db/EAbort.h"
#include "platform/db/EDatabaseError.h"

namespace {

// Records every hook in order, as a subclass overriding them would see them.
class RecordingTable : public TTable
{
public:
    QStringList events;

protected:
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
        beings = openBeings();
    }
    std::unique_ptr<TTable> beings;
};

TEST_F(DataSetTest, CursorStopsAtBothEnds)
{
    EXPECT_TRUE(beings->IsEmpty());
    EXPECT_TRUE(beings->Bof());
    EXPECT_TRUE(beings->Eof());
    EXPECT_EQ(beings->MoveBy(1), 0);
    EXPECT_EQ(beings->RecNo(), 0);

    for (int id = 1; id <= 3; ++id)
        addBeing(*beings, id, QStringLiteral("B%1").arg(id));
    beings->First();
    EXPECT_TRUE(beings->Bof());
    EXPECT_FALSE(beings->Eof());
    beings->Prior();
    EXPECT_EQ(beings->RecNo(), 1);
    EXPECT_TRUE(beings->Bof());
    EXPECT_EQ(beings->MoveBy(5), 2);
    EXPECT_EQ(beings->RecNo(), 3);
    EXPECT_TRUE(beings->Eof());
    beings->Next();
    EXPECT_EQ(beings->RecNo(), 3);
    EXPECT_EQ(beings->FieldByName(QStringLiteral("ID"))->AsInteger(), 3);
    beings->Last();
    EXPECT_TRUE(beings->Eof());
    EXPECT_EQ(beings->MoveBy(-10), -2);
    EXPECT_TRUE(beings->Bof());
    beings->SetRecNo(2);
    EXPECT_EQ(beings->FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("B2"));
    EXPECT_EQ(column(*beings, QStringLiteral("ID")), (QStringList { "1", "2", "3" }));
    EXPECT_EQ(beings->RecordCount(), 3);
}

TEST_F(DataSetTest, EventOrderOfInsertPostCancelEditAndDelete)
{
    beings->Close();
    RecordingTable t;
    t.SetDatabase(&database);
    t.SetTableName(QStringLiteral("being"));
    t.SetBeforeInsert([&](TDataSet *) { t.events.append("handler BeforeInsert"); });
    t.SetAfterInsert([&](TDataSet *) {
        t.events.append(QStringLiteral("handler AfterInsert state=%1").arg(int(t.State())));
    });
    t.Open();
    EXPECT_EQ(t.events, (QStringList { "BeforeOpen", "AfterOpen" })); // empty: no AfterScroll

    t.events.clear();
    t.Append();
    EXPECT_EQ(t.events,
        (QStringList { "BeforeInsert", "handler BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert",
            "handler AfterInsert state=3", "AfterScroll" }));
    EXPECT_FALSE(t.Modified()); // nothing typed yet

    t.events.clear();
    t.FieldByName(QStringLiteral("ID"))->SetAsInteger(1);
    t.Post();
    EXPECT_EQ(t.events, (QStringList { "BeforePost", "AfterPost" }));

    t.events.clear();
    t.Edit();
    t.FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("x"));
    t.Cancel();
    EXPECT_EQ(t.events, (QStringList { "BeforeEdit", "AfterEdit", "BeforeCancel", "AfterCancel" }));
    EXPECT_TRUE(t.FieldByName(QStringLiteral("Name"))->IsNull());

    t.events.clear();
    t.Delete();
    EXPECT_EQ(t.events, (QStringList { "BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll" }));
    EXPECT_TRUE(t.IsEmpty());

    t.events.clear();
    t.Edit(); // on an empty data set Edit inserts
    EXPECT_EQ(t.State(), TDataSetState::dsInsert);
    t.Cancel();
    EXPECT_EQ(t.events.first(), QStringLiteral("BeforeInsert"));
    EXPECT_TRUE(t.IsEmpty());
}

TEST_F(DataSetTest, MovingOffAnEditedRowPostsItAndAnUntouchedEditIsCancelled)
{
    addBeing(*beings, 1, QStringLiteral("A"));
    addBeing(*beings, 2, QStringLiteral("B"));
    int posts = 0;
    beings->SetAfterPost([&](TDataSet *) { ++posts; });
    beings->First();
    beings->Edit();
    beings->FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("A2"));
    beings->Next();
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(beings->State(), TDataSetState::dsBrowse);
    beings->Edit();
    beings->First();
    EXPECT_EQ(posts, 1);
    auto other = table(QStringLiteral("being"));
    other->Open();
    EXPECT_EQ(column(*other, QStringLiteral("Name")), (QStringList { "A2", "B" }));
}

TEST_F(DataSetTest, BeforeHandlerAbortLeavesTheDataSetAsItWas)
{
    addBeing(*beings, 1, QStringLiteral("A"));
    beings->SetBeforePost([](TDataSet *) { Abort(); });
    beings->Edit();
    beings->FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("changed"));
    EXPECT_THROW(beings->Post(), EAbort);
    EXPECT_EQ(beings->State(), TDataSetState::dsEdit);
    EXPECT_EQ(beings->FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("changed"));
    beings->Cancel();
    beings->SetBeforePost(nullptr);
    beings->SetBeforeDelete([](TDataSet *) { Abort(); });
    EXPECT_THROW(beings->Delete(), EAbort);
    EXPECT_EQ(beings->RecordCount(), 1);
    EXPECT_EQ(beings->FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("A"));
}

TEST_F(DataSetTest, RequiredFieldIsCheckedOnPostAndNothingIsWritten)
{
    beings->Append();
    beings->FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("nameless"));
    try {
        beings->Post();
        FAIL() << "posted without an ID";
    } catch (const EDatabaseError &error) {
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
    beings->SetOnPostError([&](TDataSet *dataSet, EDatabaseError &error, TDataAction &action) {
        ++calls;
        EXPECT_TRUE(error.message().toLower().contains(QStringLiteral("key violation")));
        dataSet->FieldByName(QStringLiteral("ID"))->SetAsInteger(2);
        action = TDataAction::daRetry;
    });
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
        beings->First();
        EXPECT_EQ(beings->Locate(c.fields, c.values, c.options), c.expectedId != 0);
        if (c.expectedId)
            EXPECT_EQ(beings->FieldByName(QStringLiteral("ID"))->AsInteger(), c.expectedId);
        else
            EXPECT_EQ(beings->RecNo(), 1);
    }
    beings->First();
    EXPECT_EQ(
        beings->Lookup(QStringLiteral("ID"), 3, QStringLiteral("Name")).toString(), QStringLiteral("Orc"));
    EXPECT_EQ(beings->Lookup(QStringLiteral("ID"), 2, QStringLiteral("Name;Level")),
        QVariant(QVariantList { "Goblin Chief", 3 }));
    EXPECT_FALSE(beings->Lookup(QStringLiteral("ID"), 9, QStringLiteral("Name")).isValid());
    EXPECT_EQ(beings->RecNo(), 1);
    EXPECT_THROW(beings->Locate(QStringLiteral("Nope"), 1), EDatabaseError);
}

TEST_F(DataSetTest, BookmarksSurviveRefreshAndReorder)
{
    for (int id = 1; id <= 4; ++id)
        addBeing(*beings, id, QStringLiteral("B%1").arg(id));
    beings->SetRecNo(3);
    const TBookmark mark = beings->GetBookmark();
    beings->First();
    beings->Refresh();
    beings->SetIndexName(QStringLiteral("o_name"));
    EXPECT_TRUE(beings->BookmarkValid(mark));
    beings->GotoBookmark(mark);
    EXPECT_EQ(beings->FieldByName(QStringLiteral("ID"))->AsInteger(), 3);
    beings->Delete();
    EXPECT_FALSE(beings->BookmarkValid(mark));
    EXPECT_THROW(beings->GotoBookmark(mark), EDatabaseError);
}

TEST_F(DataSetTest, TwoCursorsSeeEachOthersPostsAtTheNextFirstOrRefresh)
{
    auto other = table(QStringLiteral("BEING.DB"));
    other->Open();
    addBeing(*beings, 1, QStringLiteral("A"));
    addBeing(*beings, 2, QStringLiteral("B"));
    other->First();
    EXPECT_EQ(other->RecordCount(), 2);

    other->Last();
    beings->First();
    beings->Next();
    beings->Delete(); // the row the other cursor stands on
    EXPECT_NO_THROW(other->FieldByName(QStringLiteral("Name"))->AsString());
    EXPECT_THROW(other->Edit(), EDatabaseError);
    EXPECT_NO_THROW(other->Delete()); // only drops it from the view
    other->Refresh();
    EXPECT_EQ(other->RecordCount(), 1);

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
    const auto nameOf = [&] { return other->FieldByName(QStringLiteral("Name"))->AsString(); };
    const auto nameIsNull = [&] { return other->FieldByName(QStringLiteral("Name"))->IsNull(); };

    beings->First();
    beings->Next();
    beings->Delete(); // row 2
    beings->Edit();   // row 3
    beings->FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("Changed"));
    beings->Post();

    other->Next();
    EXPECT_TRUE(nameIsNull()) << nameOf().toStdString();
    EXPECT_THROW(other->Edit(), EDatabaseError);
    other->Next();
    EXPECT_EQ(nameOf(), QStringLiteral("Changed"));
    other->Prior();
    EXPECT_TRUE(nameIsNull());
    other->SetRecNo(1);
    EXPECT_EQ(nameOf(), QStringLiteral("Row 1"));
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
    EXPECT_THROW(
        beings->FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("x")), EDatabaseError);
    try {
        beings->FieldByName(QStringLiteral("Missing"));
        FAIL();
    } catch (const EDatabaseError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("Field 'Missing' not found")));
    }
    EXPECT_THROW(beings->Delete(), EDatabaseError);
    beings->Close();
    EXPECT_THROW(beings->Next(), EDatabaseError);
    EXPECT_THROW(beings->Insert(), EDatabaseError);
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
    for (int c = 0; c < 30; ++c)
        fields.append({ QStringLiteral("Field%1").arg(c), TFieldType::ftInteger, 0, false });
    database.CreateTable(describe(QStringLiteral("wide"), fields, QStringLiteral("ID")));
    auto wide = table(QStringLiteral("wide"));
    wide->Open();
    TField *field = wide->FindField(QStringLiteral("Field7"));
    ASSERT_NE(field, nullptr);
    for (const char *name : { "field7", "FIELD7", "fIeLd7" })
        EXPECT_EQ(wide->FindField(QLatin1String(name)), field) << name;
    EXPECT_EQ(wide->FindField(QStringLiteral("Field77")), nullptr);

    // A field added while closed is found once the table opens again.
    wide->Close();
    wide->AddCalculatedField(QStringLiteral("Total"), TFieldType::ftInteger);
    wide->Open();
    EXPECT_NE(wide->FindField(QStringLiteral("total")), nullptr);
    EXPECT_EQ(wide->FindField(QStringLiteral("Field7")), wide->FindField(QStringLiteral("FIELD7")));
}

TEST_F(DataSetTest, LargeTableOpensAndRereadsRowsPastItsKeptValues)
{
    database.StartTransaction();
    for (int id = 1; id <= 3000; ++id)
        addBeing(*beings, id, QStringLiteral("N%1").arg(id), id % 7);
    database.Commit();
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
    for (int id = 1; id <= 3000; ++id) {
        wide->Append();
        wide->FieldByName(QStringLiteral("ID"))->SetAsInteger(id);
        wide->FieldByName(QStringLiteral("F199"))->SetAsInteger(id * 2);
        wide->Post();
    }
    database.Commit();
    wide->Close();
    wide->Open();
    qint64 sum = 0;
    int rows = 0;
    for (wide->First(); !wide->Eof(); wide->Next()) {
        sum += wide->FieldByName(QStringLiteral("F199"))->AsInteger();
        ++rows;
    }
    EXPECT_EQ(rows, 3000);
    EXPECT_EQ(sum, qint64(3000) * 3001);
    wide->SetRecNo(2999);
    EXPECT_EQ(wide->FieldByName(QStringLiteral("ID"))->AsInteger(), 2999);
}

// Past the memory the view keeps, rows are read a window at a time around the cursor: every row must still
// read as itself, forwards, backwards, by index as a grid reads, and after writes by another cursor.
TEST_F(DataSetTest, RowsPastTheKeptOnesReadAsThemselvesInAnyOrder)
{
    constexpr int rowCount = 3000; // of 4 kB each, past the rows kept packed as read
    database.CreateTable(describe(QStringLiteral("big"),
        { { "ID", TFieldType::ftInteger, 0, true }, { "Text", TFieldType::ftMemo, 0, false } },
        QStringLiteral("ID")));
    database.Execute(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                       "INSERT INTO big SELECT i, i || ':' || hex(zeroblob(2000)) FROM n")
            .arg(rowCount));
    auto big = table(QStringLiteral("big"));
    big->Open();
    TField *id = big->FieldByName(QStringLiteral("ID"));
    TField *text = big->FieldByName(QStringLiteral("Text"));
    const auto readsAsItself
        = [&] { return text->AsString().startsWith(QStringLiteral("%1:").arg(id->AsInteger())); };
    int expected = 1;
    for (big->First(); !big->Eof(); big->Next(), ++expected) {
        ASSERT_EQ(id->AsInteger(), expected);
        ASSERT_TRUE(readsAsItself()) << expected;
    }
    EXPECT_EQ(expected, rowCount + 1);
    for (big->Last(); !big->Bof(); big->Prior()) {
        ASSERT_EQ(id->AsInteger(), --expected);
        ASSERT_TRUE(readsAsItself()) << expected;
    }
    for (const int index : { 2999, 10, 2500, 2501, 1500, 2998, 0 })
        EXPECT_EQ(big->FieldValueAt(index, id).toInt(), index + 1);

    auto other = table(QStringLiteral("big"));
    other->Open();
    other->SetRecNo(2800);
    other->Delete();
    other->SetRecNo(2900);
    other->Edit();
    other->FieldByName(QStringLiteral("Text"))->SetAsString(QStringLiteral("2901:changed"));
    other->Post();
    big->SetRecNo(2800);
    EXPECT_TRUE(text->IsNull());
    big->SetRecNo(2901);
    EXPECT_EQ(text->AsString(), QStringLiteral("2901:changed"));
    big->Edit();
    text->SetAsString(QStringLiteral("2901:again"));
    big->Post();
    big->SetRecNo(10);
    big->SetRecNo(2901);
    EXPECT_EQ(text->AsString(), QStringLiteral("2901:again"));
}

// The view's id index is redone only from the first row that moved; every row must still be found
// by its bookmark after inserts, deletes and re-keyed rows in the middle of the view.
TEST_F(DataSetTest, BookmarksFindTheirRowsAfterChangesInTheMiddleOfTheView)
{
    for (int id = 2; id <= 20; id += 2)
        addBeing(*beings, id, QStringLiteral("B%1").arg(id));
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

    beings->GotoBookmark(eight);
    beings->Delete();
    EXPECT_FALSE(beings->BookmarkValid(eight));
    beings->GotoBookmark(eighteen);
    EXPECT_EQ(beings->FieldByName(QStringLiteral("ID"))->AsInteger(), 18);
    expectBookmarksFindTheirRows({ 2, 4, 5, 6, 10, 12, 14, 16, 18, 20 });

    beings->Locate(QStringLiteral("ID"), 4);
    beings->Edit();
    beings->FieldByName(QStringLiteral("ID"))->SetAsInteger(15); // moves further down
    beings->Post();
    addBeing(*beings, 1, QStringLiteral("B1")); // at the front
    expectBookmarksFindTheirRows({ 1, 2, 5, 6, 10, 12, 14, 15, 16, 18, 20 });
}

} // namespace
