// Goals: the entry tree of 2,000 notes entries built under 200 ms (one pass over the table, not a query
// per parent); a note of 1 MB of rich text shown in a note control under 200 ms, and written back under
// 200 ms.

#include "platform/db/TDataSource.h"
#include "platform/db/TDatabase.h"
#include "platform/db/TField.h"
#include "platform/db/TTable.h"
#include "platform/db/TableDescription.h"
#include "platform/document/RtfWriter.h"
#include "platform/ui/TDBRichEdit98.h"
#include "qorparts/TDBTreeView.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// One paragraph of a note as a word processor writes it: a bold lead-in, plain text and a bulleted line.
QString largeNote(int id)
{
    QString note = QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ");
    for (int paragraph = 0; note.size() < 1024 * 1024; ++paragraph)
        note += QStringLiteral("{\\b Entry %1.%2} The barrow's guardians wake when the seal breaks; the goblins "
                               "keep watch at the door and the wolves prowl the slope below.\\par "
                               "{\\pntext\\'95\\tab}{\\*\\pn\\pnlvlblt\\pnindent360{\\pntxtb\\'95}}\\fi-360\\li360 "
                               "See Thorn Hill <http://veldrakon-notes/encyc:%2> \\par\\pard ")
                    .arg(id)
                    .arg(paragraph);
    return note + u'}';
}

struct NotesDatabase
{
    NotesDatabase()
    {
        database.SetFileName(folder.filePath(QStringLiteral("notes.db")));
        database.Open();
        TableDescription table;
        table.Name = QStringLiteral("Knowledge");
        table.Fields = { { "ID", TFieldType::ftInteger, 0, true }, { "Entry", TFieldType::ftString, 20, false },
            { "Adventure", TFieldType::ftInteger, 0, false }, { "Parent", TFieldType::ftInteger, 0, false },
            { "Order", TFieldType::ftInteger, 0, false }, { "Note", TFieldType::ftMemo, 0, false } };
        table.Indexes = { { QString(), "ID", TIndexOption::ixPrimary } };
        database.CreateTable(table);
        notes.SetDatabase(&database);
        notes.SetTableName(QStringLiteral("Knowledge"));
        notes.SetIndexFieldNames(QStringLiteral("Adventure;Parent;Order;Entry"));
        notes.Open();
        // 200 top entries with 9 children each.
        database.StartTransaction();
        int id = 1;
        for (int top = 0; top < 200; ++top) {
            const int parent = id;
            append(id++, 0, top);
            for (int child = 0; child < 9; ++child)
                append(id++, parent, child);
        }
        database.Commit();
        source.SetDataSet(&notes);
    }

    void append(int id, int parent, int order)
    {
        notes.Append();
        notes.FieldByName(QStringLiteral("ID"))->SetAsInteger(id);
        notes.FieldByName(QStringLiteral("Entry"))->SetAsString(QStringLiteral("Entry %1").arg(id));
        notes.FieldByName(QStringLiteral("Adventure"))->SetAsInteger(-1);
        notes.FieldByName(QStringLiteral("Parent"))->SetAsInteger(parent);
        notes.FieldByName(QStringLiteral("Order"))->SetAsInteger(order);
        notes.Post();
    }

    QTemporaryDir folder;
    TDatabase database;
    TTable notes;
    TDataSource source;
};

NotesDatabase &notes()
{
    static NotesDatabase made;
    return made;
}

void BM_BuildEntryTreeOf2000Entries(benchmark::State &state)
{
    NotesDatabase &n = notes();
    TDBTreeView tree;
    tree.SetIDField(QStringLiteral("ID"));
    tree.SetParentIDField(QStringLiteral("Parent"));
    tree.SetDisplayField(QStringLiteral("Entry"));
    tree.SetBuildMethod(TBuildMethod::bmRaw);
    tree.SetDataSource(&n.source);
    for (auto _ : state)
        tree.RebuildTree(false);
    state.counters["nodes"] = double(tree.topLevelItemCount());
}
BENCHMARK(BM_BuildEntryTreeOf2000Entries)->Unit(benchmark::kMillisecond);

// Two records of 1 MB each: every step shows the other one.
void BM_OpenOneMegabyteNote(benchmark::State &state)
{
    NotesDatabase &n = notes();
    for (int id : { 1, 11 }) {
        n.notes.Locate(QStringLiteral("ID"), id);
        n.notes.Edit();
        n.notes.FieldByName(QStringLiteral("Note"))->SetAsString(largeNote(id));
        n.notes.Post();
    }
    TDBRichEdit98 edit;
    edit.SetDataSource(&n.source);
    edit.SetDataField(QStringLiteral("Note"));
    bool first = true;
    for (auto _ : state) {
        n.notes.Locate(QStringLiteral("ID"), first ? 1 : 11);
        first = !first;
    }
    state.counters["chars"] = double(edit.document()->characterCount());
}
BENCHMARK(BM_OpenOneMegabyteNote)->Unit(benchmark::kMillisecond);

// As the program saves a note: the user changed the text, and posting the record writes it into the field.
void BM_SaveOneMegabyteNote(benchmark::State &state)
{
    NotesDatabase &n = notes();
    TDBRichEdit98 edit;
    edit.SetDataSource(&n.source);
    edit.SetDataField(QStringLiteral("Note"));
    n.notes.Locate(QStringLiteral("ID"), 1);
    for (auto _ : state) {
        state.PauseTiming();
        edit.moveCursor(QTextCursor::End);
        edit.insertPlainText(QStringLiteral("x"));
        state.ResumeTiming();
        n.notes.Post();
    }
    state.counters["chars"] = double(edit.document()->characterCount());
}
BENCHMARK(BM_SaveOneMegabyteNote)->Unit(benchmark::kMillisecond);

// The writer's share of the save.
void BM_WriteOneMegabyteNoteAsRtf(benchmark::State &state)
{
    NotesDatabase &n = notes();
    TDBRichEdit98 edit;
    edit.SetDataSource(&n.source);
    edit.SetDataField(QStringLiteral("Note"));
    n.notes.Locate(QStringLiteral("ID"), 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(RtfWriter::write(*edit.document()));
}
BENCHMARK(BM_WriteOneMegabyteNoteAsRtf)->Unit(benchmark::kMillisecond);

} // namespace
