#pragma once

#include "qordesk/creatures/ListedCreatures.h"
#include "qordesk/creatures/screens/CreatureScreens.h"
#include "qordesk/creatures/screens/TformCreatureList.h"
#include "qordesk/creatures/screens/TformCreatureListOptions.h"

#include "platform/db/TDatabase.h"
#include "platform/db/TField.h"
#include "platform/db/TQuery.h"
#include "platform/sys/DialogHook.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/records/CreatureRecords.h"
#include "qordesk/core/records/RecalcQueue.h"
#include "qordesk/core/script/ScriptFlags.h"
#include "qordesk/core/services/QORmanager.h"
#include "qordesk/shell/PrepareEnvironment.h"
#include "qordesk/shell/ProgramClosing.h"
#include "qordesk/shell/ProgramForms.h"
#include "qordesk/shell/ScreenService.h"
#include "qordesk/shell/TformSplash.h"
#include "qorparts/QorDBgrid.h"
#include "qorparts/data/QorQuery.h"
#include "qorparts/data/QorTable.h"
#include "tests/support/TestFolders.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

// The program started on a fresh folder (agreement and personal data given), with the creature windows
// installed, and three creatures of its own in place of the starter ones: Cleric (501), Archer (502) and
// Brute (503), in that initiative order, listed by the view "All".
class CreatureListFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        const QDir target(m_folder.path());
        ASSERT_TRUE(target.mkdir(QStringLiteral("schema")));
        const QDir schema(TestFolders::contentFile(QStringLiteral("schema")));
        for (const QString &file : schema.entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(schema.filePath(file), target.filePath("schema/" + file)));
        ASSERT_TRUE(
            QFile::copy(QDir(TestFolders::programFolder()).filePath("qor.js"), target.filePath("qor.js")));
        for (const char *file : { "Eula.rtf", "Tirvalen.jpg" })
            ASSERT_TRUE(QFile::copy(TestFolders::contentFile(file), target.filePath(file)));
        ASSERT_TRUE(TestFolders::writeEarlierStarts(m_folder.path()));
        QGuiApplication::setQuitOnLastWindowClosed(false);
        PrepareEnvironment(m_folder.path());
        m_forms = std::make_unique<ProgramForms>();
        m_forms->Create(m_folder.path());
        CreatureScreens::Install();
        CreatureScreens::CreateCreatureList();
        // Whatever the options show before, the start chooses the first view.
        formCreatureListOptions->cmbBeingView->setCurrentIndex(3);
        formCreatureList->SetViewCaptions(QStringLiteral("Group"), QStringLiteral("Initiative"));
        formSplash->timerTimer();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_NE(formCreatureList, nullptr);
        ASSERT_NE(formCreatureListOptions, nullptr);
        ASSERT_TRUE(ScriptReady);
        startView = dmDb->Creatures().CreatureListView;
        startCaption = formCreatureList->lblListBy->text();

        exec("delete from being");
        addCreature(501, "Cleric", 1);
        addCreature(502, "Archer", 2);
        addCreature(503, "Brute", 3);
        dmDb->tabBeing->Refresh();
        chooseView(5, 0);
    }
    void TearDown() override
    {
        // Floating screens outlive the main window; none may reach into the next test's program.
        for (const char *screen : { "TfrmCreatureUpdate", "TformCreatureOptions", "TformCreatureList" })
            delete ScreenService::LiveScreen(QLatin1String(screen));
        m_forms.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QDir::setCurrent(m_oldFolder);
        QGuiApplication::setQuitOnLastWindowClosed(true);
        ProgramClosing = false;
        ScriptReady = false;
    }

    static void exec(const QString &sql) { dmDb->db->Execute(sql); }
    static void addCreature(int id, const QString &name, int initOrder, const QString &more = QString(),
        const QString &values = QString())
    {
        exec(QStringLiteral(
            "insert into being (ID, Name, Init_Order, Activ, Hp, Hp_base, AC, Group_id%1) values (%2, "
            "'%3', %4, 1, 10, 10, 12, 0%5)")
                 .arg(more.isEmpty() ? QString() : QStringLiteral(", ") + more)
                 .arg(id)
                 .arg(name)
                 .arg(initOrder)
                 .arg(values.isEmpty() ? QString() : QStringLiteral(", ") + values));
    }
    static QVariant value(int id, const QString &field)
    {
        TQuery query;
        query.SetDatabase(dmDb->db);
        query.SetSQL(QStringLiteral("select \"%1\" as v from being where ID = %2").arg(field).arg(id));
        query.Open();
        return query.Eof() ? QVariant() : query.FieldByName(QStringLiteral("v"))->Value();
    }
    // Chooses the view and order in the options window as a user does, and lets the list be rebuilt.
    static void chooseView(int view, int order)
    {
        formCreatureListOptions->cmbOrder->setCurrentIndex(order);
        formCreatureListOptions->cmbOrderChange();
        formCreatureListOptions->cmbBeingView->setCurrentIndex(view);
        formCreatureListOptions->cmbBeingViewChange();
        manager->RefreshViews(QString());
    }
    static QorDBgrid &grid() { return *formCreatureList->grdAction; }
    static int currentId() { return dmDb->Creatures().CurrentCreatureId(); }
    // Selects rows of the list (from 1), in that order.
    static void select(std::initializer_list<int> rows)
    {
        for (int row : rows)
            grid().SetRowSelected(row, true);
    }

    // The view the list started on, and its caption.
    int startView = -1;
    QString startCaption;
    QTemporaryDir m_folder;
    QString m_oldFolder = QDir::currentPath();
    std::unique_ptr<ProgramForms> m_forms;
};

// Records what is marked and flushed instead of running the rule steps; the program's queue comes back
// when it goes.
class RecordingQueue : public RecalcQueue
{
public:
    RecordingQueue()
        : m_previous(&RecalcQueue::Program())
    {
        RecalcQueue::Install(this);
    }
    ~RecordingQueue() override { RecalcQueue::Install(m_previous); }

    void SetFlags(int creatureId, quint32 bits, bool on) override
    {
        marked.append({ creatureId, bits });
        RecalcQueue::SetFlags(creatureId, bits, on);
    }
    void Recalculate(int creatureId) override
    {
        flushed.append(creatureId);
        if (onRecalculate)
            onRecalculate(creatureId);
    }

    QList<std::pair<int, quint32>> marked;
    QList<int> flushed;
    std::function<void(int)> onRecalculate;

private:
    RecalcQueue *m_previous;
};
