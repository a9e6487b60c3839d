/*
 * Checks how QObjects are exposed to scripts. AddObject makes an object a global under a name, and
 * its Q_PROPERTY values, Q_INVOKABLE methods, objectName and named descendants become script
 * members. Gauge supplies a property and a method, while Grid and WideGrid exercise an indexed
 * property registered for a class and its subclasses. Further tests pin down identity when objects
 * cross to and from host functions, that the engine does not delete added objects, and how deleted
 * objects and reloads behave.
 */
#include "ScriptFixture.h"

#include <QPointer>

namespace {

class Gauge : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int level READ level WRITE setLevel)
public:
    using QObject::QObject;
    int level() const { return m_level; }
    void setLevel(int level) { m_level = level; }
    // Scripts call this as scaled(n): 3 * 2 = 6 with the default level, and 5 * 2 = 10 after a
    // script sets level to 5.
    Q_INVOKABLE int scaled(int factor) const { return m_level * factor; }

private:
    int m_level = 3;
};

// A grid whose cells are read and written through the engine's indexed property.
class Grid : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    // Keyed by (column, row), the same order as the two Cell indices in script.
    QHash<QPair<int, int>, QVariant> cells;
};

// Adds nothing, so it shows that a property registered on Grid's meta-object also reaches
// subclasses.
class WideGrid : public Grid
{
    Q_OBJECT
public:
    using Grid::Grid;
};

class QtObjectsTest : public ScriptFixture
{
protected:
    QtObjectsTest()
    {
        form.setObjectName("formMain");
        // panel and the button are children of form and are freed with it; only form is added to
        // the engine, and the others are found by objectName.
        auto *panel = new QObject(&form);
        panel->setObjectName("panel");
        auto *button = new Gauge(panel);
        button->setObjectName("butClose");
        button->setLevel(8);
        engine.AddObject("formMain", &form);
    }

    Gauge form;
};

TEST_F(QtObjectsTest, ScriptsUsePropertiesAndInvokableMethods)
{
    EXPECT_EQ(Eval("formMain.level"), QVariant(3));
    EXPECT_EQ(Eval("formMain.level = 5; formMain.scaled(2)"), QVariant(10));
    EXPECT_EQ(form.level(), 5);
    EXPECT_EQ(Eval("formMain.objectName"), QVariant("formMain"));
}

TEST_F(QtObjectsTest, DescendantsAreReachedByTheirObjectName)
{
    EXPECT_EQ(Eval("formMain.butClose.level"), QVariant(8));
    EXPECT_EQ(Eval("formMain.panel.butClose.scaled(2)"), QVariant(16));
    // A descendant is found at any depth and yields the same script object whichever path reaches
    // it.
    EXPECT_EQ(Eval("formMain.butClose === formMain.panel.butClose"), QVariant(true));
    EXPECT_EQ(Eval("typeof formMain.noSuchChild"), QVariant("undefined"));
    EXPECT_TRUE(errors.empty());
}

TEST_F(QtObjectsTest, AnObjectHandedToTheHostArrivesAsTheQtObject)
{
    QObject *received = nullptr;
    engine.RegisterFunc("take", "Func_i_v_s", [&](const QVariantList &args) {
        received = args.at(0).value<QObject *>();
        return QVariant(0);
    });
    Eval("take(formMain.butClose, 'x')");
    EXPECT_EQ(received, form.findChild<QObject *>("butClose"));
    engine.RegisterFunc(
        "give", "Func_v_s", [&](const QVariantList &) { return QVariant::fromValue<QObject *>(&form); });
    // A QObject returned from the host maps back to the same script object that the global names.
    EXPECT_EQ(Eval("give('') === formMain"), QVariant(true));
}

TEST_F(QtObjectsTest, RemovedObjectsAreGoneAndTheEngineNeverOwnsThem)
{
    engine.RemoveObject("formMain");
    EXPECT_EQ(Eval("typeof formMain"), QVariant("undefined"));

    // An engine deletes the objects it owns when it goes; a parentless one must survive.
    auto *loose = new Gauge;
    // QPointer becomes null if the object is deleted, so it shows whether the other engine's
    // destruction took the object with it.
    QPointer<QObject> watch = loose;
    {
        TDCScripter other;
        other.AddObject("loose", loose);
        EXPECT_EQ(other.Evaluate("loose.level"), QVariant(3));
    }
    EXPECT_FALSE(watch.isNull());
    delete loose;
}

TEST_F(QtObjectsTest, ADeletedObjectReadsAsNothing)
{
    auto *screen = new Gauge;
    screen->setObjectName("screen");
    new Gauge(screen);
    engine.AddObject("screen", screen);
    Load("var kept = screen;");
    delete screen;
    // After deletion the kept reference still exists, but it reads as an invalid value with
    // undefined members, and no script error is raised.
    EXPECT_FALSE(Eval("kept.level").isValid());
    EXPECT_EQ(Eval("typeof kept.child + ' ' + typeof kept.scaled"), QVariant("undefined undefined"));
    EXPECT_TRUE(errors.empty());
}

TEST_F(QtObjectsTest, AddedObjectsSurviveAReload)
{
    Load("function old() { return 1; }\nvar state = 'first';");
    engine.SetScript("function fresh() { return formMain.level; }");
    ASSERT_TRUE(engine.Run());
    EXPECT_EQ(engine.CallFunction("fresh"), QVariant(3));
    EXPECT_EQ(Eval("typeof old + ' ' + typeof state"), QVariant("undefined undefined"));
}

TEST_F(QtObjectsTest, TheCellPropertyReadsAndWritesByColumnThenRow)
{
    Grid grid;
    WideGrid wide;
    grid.cells[{ 2, 5 }] = "Orc";
    engine.RegisterIndexedProperty(
        Grid::staticMetaObject, "Cell", 2,
        [](QObject *object, const QVariantList &indices) {
            // The first index is the column and the second the row, so grid.Cell[2][5] reads
            // cells[{2, 5}].
            return static_cast<Grid *>(object)->cells.value({ indices.at(0).toInt(), indices.at(1).toInt() });
        },
        [](QObject *object, const QVariantList &indices, const QVariant &value) {
            static_cast<Grid *>(object)->cells[{ indices.at(0).toInt(), indices.at(1).toInt() }] = value;
        });
    engine.AddObject("grid", &grid);
    engine.AddObject("wide", &wide);
    // Gauge is not a Grid, so it gets no Cell; as a child of grid it is freed with it.
    engine.AddObject("gauge", new Gauge(&grid));

    EXPECT_EQ(Eval("grid.Cell[2][5]"), QVariant("Orc"));
    Eval("grid.Cell[5][2] = 'Elf'; wide.Cell[1][1] = 7");
    EXPECT_EQ(grid.cells.value({ 5, 2 }), QVariant("Elf"));
    EXPECT_EQ(wide.cells.value({ 1, 1 }), QVariant(7));
    EXPECT_EQ(Eval("typeof gauge.Cell"), QVariant("undefined"));
    EXPECT_TRUE(errors.empty());
}

} // namespace

#include "QtObjectsTest.moc"
