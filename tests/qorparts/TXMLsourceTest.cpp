/*
 * Tests TXMLsource, which walks a data set's records and writes them as XML lines. Each record
 * becomes a Table element with the primary fields as attributes. The other fields go into
 * CoreFields, each multi-line memo into a TextField block, and the Vars memo's "name=value" lines
 * into a Vars element. Records of child sources are nested inside each record. The main fixture
 * builds an adventure table and a maps detail table, linked through a data source on ID, with one
 * source for each. A second fixture covers pictures, written as numbered bitmaps under "xml" in
 * the current directory and counted through static members.
 */
#include "qorparts/TXMLsource.h"
#include "platform/db/TField.h"
#include "platform/db/TTable.h"
#include "platform/ui/TDBImage.h"
#include "qorparts/data/QorDataSource.h"
#include "qorparts/data/QorTable.h"
#include "tests/qorparts/QorTestDatabase.h"

#include <QBuffer>
#include <QImage>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {

using enum TFieldType;

// Adventures with their maps as details, exported through a source each.
class TXMLsourceTest : public ::testing::Test
{
protected:
    TXMLsourceTest()
    {
        db.createTable("adventure",
            { { "ID", ftInteger }, { "Name", ftString }, { "Notes", ftMemo }, { "Vars", ftMemo },
                { "Done", ftBoolean }, { "Level", ftInteger }, { "Data", ftBlob } },
            "ID");
        db.createTable(
            "maps", { { "AdvID", ftInteger }, { "Map_ID", ftInteger }, { "Map", ftString } }, "AdvID;Map_ID");
        // maps is opened only after its master source and fields are set. addMap sets only Map_ID
        // and Map and relies on the link to fill AdvID.
        openTable(adventures, "adventure");
        adventureSource.SetDataSet(&adventures);
        maps.SetMasterSource(&adventureSource);
        maps.SetMasterFields("ID");
        openTable(maps, "maps");

        adventureXml.SetDataSet(&adventures);
        adventureXml.SetXMLtagName("Adventure");
        adventureXml.SetXMLprimaryFields("ID;Name");
        mapXml.setObjectName("Maps");
        mapXml.SetDataSet(&maps);
        mapXml.SetXMLtagName("Map");
        // The space after ";" is allowed, since primary field names are trimmed.
        mapXml.SetXMLprimaryFields("Map_ID; Map");
    }

    void openTable(TTable &table, const QString &name)
    {
        table.SetDatabase(&db.database);
        table.SetTableName(name);
        table.Open();
    }

    // Values not given stay as null QVariants, and Data always gets two bytes.
    void addAdventure(int id, const QString &name, const QVariant &notes = {}, const QVariant &vars = {},
        const QVariant &done = {}, const QVariant &level = {})
    {
        adventures.Append();
        adventures.FieldByName("ID")->SetValue(id);
        adventures.FieldByName("Name")->SetValue(name);
        adventures.FieldByName("Notes")->SetValue(notes);
        adventures.FieldByName("Vars")->SetValue(vars);
        adventures.FieldByName("Done")->SetValue(done);
        adventures.FieldByName("Level")->SetValue(level);
        adventures.FieldByName("Data")->SetAsBytes("\x01\x02");
        adventures.Post();
    }

    void addMap(int adventure, int id, const QString &name)
    {
        // On failure ASSERT returns from this helper only, and the test goes on.
        ASSERT_TRUE(adventures.Locate("ID", adventure));
        maps.Append();
        maps.FieldByName("Map_ID")->SetAsInteger(id);
        maps.FieldByName("Map")->SetAsString(name);
        maps.Post();
    }

    // Fails the test if dumpXML reports failure. "all" chooses every record or only the current
    // one.
    QStringList dump(TXMLsource &source, bool all = true)
    {
        QStringList lines;
        EXPECT_TRUE(source.dumpXML("Adventures", &lines, all));
        return lines;
    }

    QorTestDatabase db;
    QorTable adventures;
    QorDataSource adventureSource;
    QorTable maps;
    TXMLsource adventureXml;
    TXMLsource mapXml;
};

TEST_F(TXMLsourceTest, WritesEachFieldByItsType)
{
    // The name needs escaping, the notes span two lines, Vars holds two variables and Done is
    // true.
    addAdventure(7, "Tom & \"Jerry\"", "Beneath the keep\r\nlies a crypt", "V_A=1\nV_B=2", true);
    addAdventure(8, "Plain", "One line", QVariant(), QVariant(), 3);

    // Multi-line notes go into TextField and leave an empty attribute in CoreFields, while
    // one-line notes are written inline. Done is "Yes" for true and "No" for null. The blob is
    // written as an empty attribute, and a record with no variables still gets an empty Vars
    // element.
    EXPECT_EQ(dump(adventureXml),
        (QStringList {
            "<Adventures>",
            "<Table TabName = \"Adventure\" ID= \"7\" Name= \"Tom &amp; &quot;Jerry&quot;\">",
            "<CoreFields  Notes =\"\" Vars =\"\" Done =\"Yes\" Level =\"\" Data =\"\"",
            "/>",
            "<TextField Field = \"Notes\">",
            "    <Line Text = \"Beneath the keep\"/>",
            "    <Line Text = \"lies a crypt\"/>",
            "</TextField>",
            "<Vars ",
            "    V_A = \"1\"",
            "    V_B = \"2\"",
            " />",
            "</Table>",
            "<Table TabName = \"Adventure\" ID= \"8\" Name= \"Plain\">",
            "<CoreFields  Notes =\"One line\" Vars =\"\" Done =\"No\" Level =\"3\" Data =\"\"",
            "/>",
            "<Vars ",
            " />",
            "</Table>",
            "</Adventures>",
        }));
}

// Variables whose names cannot be attribute names as they stand still give a document that reads.
TEST_F(TXMLsourceTest, VariablesOfAnyNameGiveWellFormedXml)
{
    addAdventure(7, "Odd", QVariant(), "my var=1\nno equals here\n=5\n2nd=x\nV_A=2\nV_A=3");
    const QStringList lines = dump(adventureXml);
    const int start = int(lines.indexOf("<Vars "));
    ASSERT_GE(start, 0);
    // A space becomes "_". A line without "=" gives an empty value, and an empty name becomes "_".
    // A leading digit gains a "_" prefix, and only the first of a repeated name is kept.
    EXPECT_EQ(lines.mid(start, 7),
        (QStringList { "<Vars ", "    my_var = \"1\"", "    no_equals_here = \"\"", "    _ = \"5\"",
            "    _2nd = \"x\"", "    V_A = \"2\"", " />" }));
    // The joined lines must parse with no error.
    QXmlStreamReader reader(lines.join(u'\n'));
    while (!reader.atEnd())
        reader.readNext();
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
}

TEST_F(TXMLsourceTest, LongNotesAreWrittenWhole)
{
    const QString longLine = QString(25000, u'x');
    addAdventure(1, "Long", "first\n" + longLine + "\nlast");

    const QStringList lines = dump(adventureXml);
    // A 25000-character line is written as one Line, without being cut.
    EXPECT_TRUE(lines.contains("    <Line Text = \"" + longLine + "\"/>"));
    EXPECT_TRUE(lines.contains("    <Line Text = \"last\"/>"));
}

TEST_F(TXMLsourceTest, NestsTheChildSourcesInsideEachRecord)
{
    addAdventure(1, "First");
    addAdventure(2, "Second");
    addMap(1, 10, "Keep");
    addMap(1, 11, "Crypt");
    adventureXml.SetXMLprimaryFields("ID");
    mapXml.SetXMLmaster(&adventureXml);
    // The walk starts from the first record even though the set is on the last.
    adventures.Last(); // the export starts from the first record in any case

    QStringList lines = dump(adventureXml);
    // Leaves only the element openings and closings, so the nesting is easy to see.
    lines.removeIf([](const QString &line) {
        return line.startsWith("<CoreFields") || line.startsWith("<Vars") || line.endsWith("/>");
    });
    // Adventure 2 has no maps but still gets an empty Maps wrapper.
    EXPECT_EQ(lines,
        (QStringList { "<Adventures>", "<Table TabName = \"Adventure\" ID= \"1\">", "<Maps>",
            "<Table TabName = \"Map\" Map_ID= \"10\" Map= \"Keep\">", "</Table>",
            "<Table TabName = \"Map\" Map_ID= \"11\" Map= \"Crypt\">", "</Table>", "</Maps>", "</Table>",
            "<Table TabName = \"Adventure\" ID= \"2\">", "<Maps>", "</Maps>", "</Table>", "</Adventures>" }));

    // Only the current record, when not all are asked for.
    adventures.Locate("ID", 2);
    EXPECT_EQ(dump(adventureXml, false).filter("TabName = \"Adventure\"").join(""),
        "<Table TabName = \"Adventure\" ID= \"2\">");
}

TEST_F(TXMLsourceTest, TheWalkLeavesTheUserOnTheRecordTheyWereOn)
{
    // The program's own data sets are exported: a handler that follows the current adventure, as the
    // creature list's writes the current creature, must end where the user was.
    addAdventure(1, "First");
    addAdventure(2, "Second");
    addAdventure(3, "Third");
    addMap(2, 10, "Keep");
    addMap(2, 11, "Crypt");
    mapXml.SetXMLmaster(&adventureXml);
    int followed = 0;
    // A null field means the record changed, so "followed" tracks each record the walk passes
    // through.
    adventureSource.SetOnDataChange([&](TDataSource *, TField *field) {
        if (!field)
            followed = adventures.FieldByName("ID")->AsInteger();
    });
    ASSERT_TRUE(adventures.Locate("ID", 2));

    EXPECT_EQ(dump(adventureXml).filter("TabName = \"Adventure\"").size(), 3);
    // After the walk the set is back on record 2, and the handler's last call saw 2.
    EXPECT_EQ(adventures.FieldByName("ID")->AsInteger(), 2);
    EXPECT_EQ(followed, 2);
}

TEST_F(TXMLsourceTest, WritesOnlyTheWrapperOrNothing)
{
    // An empty table still gives the wrapper, whichever mode is used.
    EXPECT_EQ(dump(adventureXml), (QStringList { "<Adventures>", "</Adventures>" }));
    EXPECT_EQ(dump(adventureXml, false), (QStringList { "<Adventures>", "</Adventures>" }));

    addAdventure(1, "First");
    TXMLsource noDataSet;
    noDataSet.SetXMLtagName("Adventure");
    TXMLsource blankTag;
    blankTag.SetDataSet(&adventures);
    blankTag.SetXMLtagName("   ");
    // A source with no data set, or a tag that is only blanks, writes nothing yet still reports
    // success. The blank tag is trimmed to empty.
    EXPECT_TRUE(dump(noDataSet).isEmpty());
    EXPECT_TRUE(dump(blankTag).isEmpty());
    EXPECT_TRUE(blankTag.XMLtagName().isEmpty());
    // A null list is accepted and still reports success.
    EXPECT_TRUE(adventureXml.dumpXML("Adventures", nullptr, true));
}

TEST_F(TXMLsourceTest, PrimaryFieldsSkipUnknownNames)
{
    adventureXml.SetXMLprimaryFields(" Name ;Nothing;;ID ");
    adventureXml.priFieldUpdate();
    // Names are trimmed, unknown and empty names are skipped, and the order given is kept.
    EXPECT_EQ(adventureXml.primaryFieldList(),
        (QList<TField *> { adventures.FieldByName("Name"), adventures.FieldByName("ID") }));
}

TEST_F(TXMLsourceTest, ASourceIsListedOnceWithItsCurrentMaster)
{
    auto other = std::make_unique<TXMLsource>();
    mapXml.SetXMLmaster(&adventureXml);
    // Setting the same master twice, then adding the child by hand, still lists it once.
    mapXml.SetXMLmaster(&adventureXml);
    adventureXml.addXMLchild(&mapXml);
    EXPECT_EQ(adventureXml.childList(), QList<TXMLsource *> { &mapXml });

    // A new master takes the child away from the old one.
    mapXml.SetXMLmaster(other.get());
    EXPECT_TRUE(adventureXml.childList().isEmpty());
    EXPECT_EQ(other->childList(), QList<TXMLsource *> { &mapXml });

    // Destroying the master clears the child's link to it.
    other.reset();
    EXPECT_EQ(mapXml.XMLmaster(), nullptr);
}

TEST_F(TXMLsourceTest, TheSavedDocumentIsUtf8AsItsDeclarationSays)
{
    const QString name = QString::fromUtf8("Ærøskøbing – the “Grüne” isle");
    addAdventure(1, "Ærø", name);

    // Given a folder, the document is saved there as "Adventures.xml".
    const QString path = adventureXml.saveDocument(db.filePath(QString()));
    ASSERT_EQ(path, db.filePath("Adventures.xml"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The declaration is followed by an empty line, and every line ends in CR LF.
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Adventures>\r\n"));
    EXPECT_TRUE(bytes.contains(name.toUtf8()));
    EXPECT_TRUE(bytes.endsWith("</Adventures>\r\n"));

    // "Class" gives "Classes", "BUS" gives "BUSes" and "Map" gives "Maps".
    for (const auto &[tag, plural] :
        { std::pair { "Class", "Classes" }, { "BUS", "BUSes" }, { "Map", "Maps" } })
        EXPECT_EQ(TXMLsource::pluralOf(tag), plural);
}

// Pictures are written into the folder "xml" of the current directory.
class TXMLsourcePictureTest : public ::testing::Test
{
protected:
    TXMLsourcePictureTest()
    {
        previousFolder = QDir::currentPath();
        // The current directory is moved into the database's folder and restored in the
        // destructor.
        QDir::setCurrent(db.filePath(QString()));
        db.createTable("maps", { { "ID", ftInteger }, { "Picture", ftGraphic } }, "ID");
        maps.SetDatabase(&db.database);
        maps.SetTableName("maps");
        maps.Open();
        source.SetDataSet(&maps);
        source.SetXMLtagName("Map");
        source.SetXMLprimaryFields("ID");
        // These statics are shared by every source, so they are set here, with the count reset,
        // and cleared again in the destructor.
        TXMLsource::dbImage = &image;
        TXMLsource::dbDataSource = &imageSource;
        TXMLsource::imageCount = 0;
    }
    ~TXMLsourcePictureTest() override
    {
        TXMLsource::dbImage = nullptr;
        TXMLsource::dbDataSource = nullptr;
        QDir::setCurrent(previousFolder);
    }

    void addMap(int id, const QByteArray &picture)
    {
        maps.Append();
        maps.FieldByName("ID")->SetAsInteger(id);
        maps.FieldByName("Picture")->SetAsBytes(picture);
        maps.Post();
    }

    QorTestDatabase db;
    QString previousFolder;
    QorTable maps;
    TXMLsource source;
    TDBImage image;
    QorDataSource imageSource;
};

TEST_F(TXMLsourcePictureTest, WritesEachPictureAsANumberedBitmap)
{
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "BMP");
    addMap(1, bmp);
    // The second map has no picture and gets no Graphic line.
    addMap(2, QByteArray());

    QStringList lines;
    // Two walks append to the same list. The count carries on across walks, so the files are
    // numbered 0 and 1, and the count ends at 2.
    source.dumpXML("Maps", &lines, true);
    source.dumpXML("Maps", &lines, true);
    // Height and width are written as 100, whatever the picture's size is.
    EXPECT_EQ(lines.filter("<Graphic"),
        (QStringList { "<Graphic file=\"imgD_Map_0.bmp\" height=\"100\" width=\"100\" />",
            "<Graphic file=\"imgD_Map_1.bmp\" height=\"100\" width=\"100\" />" }));
    // The picture field is not written among the CoreFields, which leaves the element with no
    // attributes.
    EXPECT_EQ(lines.filter("<CoreFields").first(), "<CoreFields ");
    EXPECT_EQ(TXMLsource::imageCount, 2);
    // The file holds the stored picture at its own size, 4 by 3.
    EXPECT_EQ(QImage(db.filePath("xml/imgD_Map_1.bmp")).size(), QSize(4, 3));
    // After the walk the shared image data source is left pointing at the exported set.
    EXPECT_EQ(imageSource.DataSet(), &maps);
}

} // namespace
