/*
 * Checks how TField converts, stores, reads and validates values of each field type. The fixture
 * creates "kinds" with one column per field type, opens it and appends a row, so each test starts
 * in insert state with every field null. Values are either assigned through fields and read back
 * after a post and reopen, or inserted as raw SQL and read while browsing and while editing.
 */
#include "DbTestSupport.h"

#include "platform/db/DayCount.h"
#include "platform/db/EDatabaseError.h"

#include <sqlite3.h>

namespace {

class FieldTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        database.CreateTable(describe(QStringLiteral("kinds"),
            { { "Text", TFieldType::ftString, 5, false }, { "Memo", TFieldType::ftMemo, 1, false },
                { "Int", TFieldType::ftInteger, 0, false }, { "Small", TFieldType::ftSmallint, 0, false },
                { "Real", TFieldType::ftFloat, 0, false }, { "Flag", TFieldType::ftBoolean, 0, false },
                { "When", TFieldType::ftDateTime, 0, false }, { "Day", TFieldType::ftDate, 0, false },
                { "Pic", TFieldType::ftGraphic, 0, false } },
            {}));
        kinds = table(QStringLiteral("kinds"));
        kinds->Open();
        kinds->Append();
    }
    TField *field(const char *name) { return kinds->FieldByName(QString::fromLatin1(name)); }
    std::unique_ptr<TTable> kinds;
};

TEST_F(FieldTest, AssignmentsAreConvertedToTheFieldsType)
{
    struct Case
    {
        const char *field;
        QVariant assigned;
        // An empty expected string also means the field must read as null.
        QString asString; // as read back after a post and a fresh open
    };
    // Worked cases: "Goblinoid" in a size-5 field keeps "Gobli"; 2.6 into an integer rounds to 3;
    // -32768 is the lowest smallint; 1/3 prints 15 significant digits. 36526.25 is day 36526, that
    // is 1 January 2000, plus a quarter day, giving 06:00. A date field given 36526.75 drops the
    // fraction and does not round up to the next day.
    const QList<Case> cases = {
        { "Text", QStringLiteral("Goblinoid"), QStringLiteral("Gobli") }, // truncated to its size
        { "Text", QString(), QString() },
        { "Memo", QString(5000, u'x'), QString(5000, u'x') },
        { "Int", QStringLiteral(" 42 "), QStringLiteral("42") },
        { "Int", 2.6, QStringLiteral("3") },
        { "Small", -32768, QStringLiteral("-32768") },
        { "Real", QStringLiteral("2.5"), QStringLiteral("2.5") },
        { "Real", 1.0 / 3, QStringLiteral("0.333333333333333") },
        { "Flag", QStringLiteral("yes"), QStringLiteral("True") },
        { "Flag", 0, QStringLiteral("False") },
        { "When", QDateTime(QDate(2000, 12, 31), QTime(18, 0), Qt::UTC),
            QStringLiteral("2000-12-31 18:00:00") },
        { "When", 36526.25, QStringLiteral("2000-01-01 06:00:00") },
        { "When", QStringLiteral("2001-02-03 04:05"), QStringLiteral("2001-02-03 04:05:00") },
        { "Day", 36526.75, QStringLiteral("2000-01-01") },
        { "Pic", QByteArray("\x89PNG\0\1", 6), QString::fromUtf8(QByteArray("\x89PNG\0\1", 6)) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " <- " + c.assigned.toString().left(20).toStdString());
        // Cancel discards the row left in insert state by the fixture or by the previous case
        // before a new one is appended.
        kinds->Cancel();
        kinds->Append();
        field(c.field)->SetValue(c.assigned);
        kinds->Post();
        kinds->Close();
        kinds->Open();
        // The appended row is expected to be the last one after the reopen.
        kinds->Last();
        EXPECT_EQ(field(c.field)->AsString(), c.asString);
        EXPECT_EQ(field(c.field)->IsNull(), c.asString.isEmpty());
    }
}

// A row is read straight from its cells while browsing and through the record's values while editing;
// both must give the same readings, also for cells SQLite holds in another type than the field's.
TEST_F(FieldTest, GettersReadTheSameWhileBrowsingAndWhileEditing)
{
    kinds->Cancel();
    // Rows are inserted with raw SQL so that cells hold SQLite types other than the field's:
    // numbers in text columns, text in numeric ones, empty strings and text that cannot be
    // converted.
    for (const char *row : {
             "'Goblin', 'A memo', 42, 7, 2.5, 1, 36526.25, 36526, x'0041'",
             "NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL",
             "12, 2.5, '13', 3.7, 4, 0, '2001-02-03 04:05', 36526, 'text'",
             "'', '', '', '', '', '', '', '', ''",
             "'1e3', 7, 'seven', -2, 'x', 2, 1.5, 'y', 5",
         })
        sqlite3_exec(database.handle(),
            QStringLiteral("INSERT INTO kinds VALUES (%1)").arg(QLatin1String(row)).toUtf8().constData(),
            nullptr, nullptr, nullptr);
    // Refresh makes the table see rows inserted behind its back.
    kinds->Refresh();
    ASSERT_EQ(kinds->RecordCount(), 5);
    auto readings = [&](TField *f) {
        // A read that throws EDatabaseError is recorded as "raised", so browsing and editing must
        // agree even on which readings fail.
        auto attempt = [](auto read) {
            try {
                return QVariant(read()).toString();
            } catch (const EDatabaseError &) {
                return QStringLiteral("raised");
            }
        };
        return QStringList { attempt([f] { return f->AsString(); }), attempt([f] { return f->AsInteger(); }),
            attempt([f] { return f->AsFloat(); }), attempt([f] { return f->AsBoolean(); }),
            attempt([f] { return f->IsNull(); }), attempt([f] { return f->Value(); }) };
    };
    auto row = [&] {
        QStringList all;
        for (TField *f : kinds->Fields())
            all.append(f->FieldName() + u':' + readings(f).join(u','));
        return all;
    };
    for (kinds->First(); !kinds->Eof(); kinds->Next()) {
        SCOPED_TRACE(kinds->RecNo());
        const QStringList browsing = row();
        kinds->Edit();
        // Entering edit switches reads to the record's values; every reading of every field must
        // match the browsing one.
        EXPECT_EQ(browsing, row());
        // Cancel returns to browsing before Next.
        kinds->Cancel();
    }
}

TEST_F(FieldTest, BadValuesRaiseAndLeaveTheFieldAlone)
{
    // Valid values are set first so the checks below can show that failed assignments left them
    // unchanged.
    field("Int")->SetAsInteger(7);
    field("Small")->SetAsInteger(7);
    field("Flag")->SetAsBoolean(true);
    EXPECT_THROW(field("Int")->SetAsString(QStringLiteral("seven")), EDatabaseError);
    // 40000 is above the smallint maximum of 32767.
    EXPECT_THROW(field("Small")->SetAsInteger(40000), EDatabaseError);
    EXPECT_THROW(field("Flag")->SetAsString(QStringLiteral("perhaps")), EDatabaseError);
    EXPECT_THROW(field("When")->SetAsString(QStringLiteral("someday")), EDatabaseError);
    EXPECT_EQ(field("Int")->AsInteger(), 7);
    EXPECT_EQ(field("Small")->AsInteger(), 7);
    EXPECT_TRUE(field("Flag")->AsBoolean());
}

TEST_F(FieldTest, NullReadsAsZeroEmptyAndFalse)
{
    EXPECT_TRUE(field("Int")->IsNull());
    EXPECT_EQ(field("Int")->AsInteger(), 0);
    EXPECT_EQ(field("Real")->AsFloat(), 0.0);
    EXPECT_FALSE(field("Flag")->AsBoolean());
    EXPECT_EQ(field("Text")->AsString(), QString());
    // A null date-time reads as an invalid QDateTime.
    EXPECT_FALSE(field("When")->AsDateTime().isValid());
    field("Text")->SetAsString(QStringLiteral("x"));
    // Clear returns the field to null, not to an empty string.
    field("Text")->Clear();
    EXPECT_TRUE(field("Text")->IsNull());
}

TEST_F(FieldTest, DateTimesAreDaysSinceThe30thOfDecember1899)
{
    // Day 0 is 30 December 1899, so noon on 1 January 1900 is two and a half days. For -1.25 the
    // whole part goes back to the 29th and the fraction adds 06:00, rather than being subtracted.
    EXPECT_DOUBLE_EQ(DayCount::fromDateTime(QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC)), 0.0);
    EXPECT_DOUBLE_EQ(DayCount::fromDateTime(QDateTime(QDate(1900, 1, 1), QTime(12, 0), Qt::UTC)), 2.5);
    EXPECT_EQ(DayCount::toDateTime(-1.25), QDateTime(QDate(1899, 12, 29), QTime(6, 0), Qt::UTC));
    field("When")->SetAsFloat(36526.5);
    EXPECT_EQ(field("When")->AsDateTime(), QDateTime(QDate(2000, 1, 1), QTime(12, 0), Qt::UTC));
    EXPECT_DOUBLE_EQ(field("When")->AsFloat(), 36526.5);
}

TEST_F(FieldTest, ValidateSeesTheNewValueAndCanRefuseItChangeFollows)
{
    QStringList seen;
    // Validate sees the new value through AsInteger before OnChange runs. A throw restores the
    // previous 5 and skips OnChange, as the expected log shows.
    field("Int")->SetOnValidate([&](TField *f) {
        seen.append(QStringLiteral("validate %1").arg(f->AsInteger()));
        if (f->AsInteger() < 0)
            throw EDatabaseError(QStringLiteral("negative"));
    });
    field("Int")->SetOnChange(
        [&](TField *f) { seen.append(QStringLiteral("change %1").arg(f->AsInteger())); });
    field("Int")->SetAsInteger(5);
    EXPECT_THROW(field("Int")->SetAsInteger(-1), EDatabaseError);
    EXPECT_EQ(field("Int")->AsInteger(), 5);
    EXPECT_EQ(seen, (QStringList { "validate 5", "change 5", "validate -1" }));
    // The record stays modified from the accepted assignment of 5.
    EXPECT_TRUE(kinds->Modified());
}

} // namespace
