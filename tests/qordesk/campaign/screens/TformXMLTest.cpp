// The XML output window over a game database: its sources, the root name and the document it shows.

#include "qordesk/campaign/screens/TformXML.h"

#include "tests/qordesk/core/GameDatabaseFixture.h"

#include "platform/db/TField.h"
#include "platform/sys/DialogHook.h"
#include "qordesk/core/data/TdmDb.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTemporaryDir>

// Each case pairs a source tag with its expected root element name. In these cases a plain "s" is
// appended, "es" is appended after a final s or S, and the tag's own case is kept, so "BOSS" gives
// "BOSSes".
TEST(TformXMLRules, RootNames)
{
    const std::pair<const char *, const char *> cases[] = { { "Skill", "Skills" }, { "Class", "Classes" },
        { "CreatureMain", "CreatureMains" }, { "BOSS", "BOSSes" } };
    for (const auto &[tag, root] : cases)
        EXPECT_EQ(TformXML::RootName(tag), QString(root)) << tag;
}

class TformXMLTest : public GameDatabaseFixture
{
};

TEST_F(TformXMLTest, GeneratesTheChosenSource)
{
    openModules();
    TformXML window;
    // The source list is filled when the window is built over the opened modules; 18 entries are
    // expected from the fixture's database.
    ASSERT_EQ(window.cmbXMLs->count(), 18);
    // The path is captured first so the clicks without a choice can be shown to leave it, and the
    // empty memo, as they were.
    const QString before = window.OutputPath();
    window.butGenerateClick();
    EXPECT_EQ(window.OutputPath(), before);
    EXPECT_TRUE(window.memo->toPlainText().isEmpty());
    // A current row without a selection, as the list has once it took the focus, is no choice.
    window.cmbXMLs->setCurrentRow(0);
    // clearSelection drops the selection but keeps the current row, so the assertion below
    // confirms that only the selection is missing.
    window.cmbXMLs->clearSelection();
    ASSERT_NE(window.cmbXMLs->currentItem(), nullptr);
    window.butGenerateClick();
    EXPECT_EQ(window.OutputPath(), before);
    EXPECT_TRUE(window.memo->toPlainText().isEmpty());

    // Setting the current row again also selects it, so this click has a real choice. Row 0 is the
    // Skills source, as the path ending in xml/Skills.xml shows.
    window.cmbXMLs->setCurrentRow(0);
    window.butGenerateClick();
    EXPECT_TRUE(window.OutputPath().endsWith("xml/Skills.xml")) << window.OutputPath().toStdString();
    // The document is expected in this layout: the UTF-8 declaration, an empty line, then the
    // opening root element named by RootName.
    const QStringList lines = window.memo->toPlainText().split(u'\n');
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[0], QString("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_EQ(lines[1], QString());
    EXPECT_TRUE(lines[2].startsWith("<Skills")) << lines[2].toStdString();
}

// "Save To File" writes an XML file also when the name was typed without its extension.
TEST_F(TformXMLTest, SaveToFileGivesANameWithoutExtensionTheXmlOne)
{
    openModules();
    TformXML window;
    // A document is generated before saving so that Button2Click has content to write.
    window.cmbXMLs->setCurrentRow(0);
    window.butGenerateClick();
    QTemporaryDir dir;
    // A typed name with no extension gets ".xml". Any other extension is kept, and ".XML" in upper
    // case already counts as the XML one, so nothing is added to it.
    struct Case
    {
        const char *typed;
        const char *saved;
    } cases[] = { { "skills", "skills.xml" }, { "skills.txt", "skills.txt" }, { "more.XML", "more.XML" } };
    for (const Case &c : cases) {
        // A fresh hook per case queues one save window answered Ok with the typed path.
        // Button2Click returns the path it actually wrote, which may differ from the typed one.
        DialogHook hook;
        hook.expect(DialogKind::Window, DialogResult::Ok, dir.filePath(QLatin1String(c.typed)));
        EXPECT_EQ(window.Button2Click(), dir.filePath(QLatin1String(c.saved))) << c.typed;
        QFile saved(dir.filePath(QLatin1String(c.saved)));
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly)) << c.saved;
        EXPECT_TRUE(saved.readAll().startsWith("<?xml version=")) << c.saved;
    }
    // A cancelled save window writes nothing and returns an empty path.
    DialogHook hook;
    hook.expect(DialogKind::Window, DialogResult::Cancel);
    EXPECT_TRUE(window.Button2Click().isEmpty());
}

TEST_F(TformXMLTest, ImportSaysItIsNotProperlyImplementedAndOnlyAsksForTheFile)
{
    openModules();
    TformXML window;
    window.cmbXMLs->setCurrentRow(0);
    window.butGenerateClick();
    const QString shown = window.memo->toPlainText();
    DialogHook hook;
    // Each Button4Click shows a notice and then the open window, so two clicks use four queued
    // answers in this order; the second click's window is cancelled.
    hook.expect(DialogKind::Notice, DialogResult::Ok)
        .expect(DialogKind::Window, DialogResult::Ok, QStringLiteral("/tmp/campaign.xml"))
        .expect(DialogKind::Notice, DialogResult::Ok)
        .expect(DialogKind::Window, DialogResult::Cancel);
    EXPECT_EQ(window.Button4Click(), QStringLiteral("/tmp/campaign.xml"));
    EXPECT_TRUE(window.Button4Click().isEmpty()) << "cancelled";
    // The hook records every dialog it answered. The first entry is the notice text, and the
    // second is the open window with its caption.
    ASSERT_EQ(hook.shown().size(), 4);
    EXPECT_EQ(hook.shown()[0].text, QStringLiteral("Not properly implemented"));
    EXPECT_EQ(hook.shown()[1].caption, QStringLiteral("Import XML"));
    // The memo still holds the generated document, so neither the accepted nor the cancelled
    // import changed what is shown.
    EXPECT_EQ(window.memo->toPlainText(), shown) << "nothing is read";
}

TEST_F(TformXMLTest, WritesPictureFieldsIntoTheXmlFolder)
{
    openModules();
    // A 4x3 picture is encoded as BMP bytes in memory and stored in the Bitmap field of a new map
    // row. The size is checked again after the file is read back from disk.
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "BMP");
    // The row is appended and posted through dmDb's maps table before the window is built, so the
    // Maps source sees it.
    TDataSet *maps = dmDb->tabMaps;
    maps->Append();
    maps->FieldByName(QStringLiteral("map"))->SetAsString(QStringLiteral("Cellar"));
    maps->FieldByName(QStringLiteral("Bitmap"))->SetAsBytes(bmp);
    maps->Post();

    TformXML window;
    const QList<QListWidgetItem *> items
        = window.cmbXMLs->findItems(QStringLiteral("Maps"), Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    window.cmbXMLs->setCurrentItem(items.first());
    window.butGenerateClick();
    // The element's file attribute carries the name the generator gave the picture it wrote out.
    EXPECT_TRUE(window.memo->toPlainText().contains(QLatin1String("<Graphic file=\"imgD_Map_0.bmp\"")))
        << window.memo->toPlainText().toStdString();
    // beside the document, in the program's "xml" folder
    const QString file = QFileInfo(window.OutputPath()).dir().filePath(QStringLiteral("imgD_Map_0.bmp"));
    EXPECT_EQ(QImage(file).size(), QSize(4, 3)) << file.toStdString();
    // The picture lands in the program's xml folder rather than a temporary one, so the test
    // removes it itself.
    QFile::remove(file);
}
