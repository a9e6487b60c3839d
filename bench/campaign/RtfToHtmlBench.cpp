// Rich text to HTML on a 1 MB prose note, side by side with Debian's unrtf on the same file: each round
// converts the file with both (file in, HTML file out) and the ratio unrtf time / our time must be at
// least 1.

#include "qordesk/campaign/HtmlText.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr qsizetype noteSize = 1024 * 1024;

// A paragraph of prose as the note pane writes it: a bold lead, an accent, now and then a link, a bullet
// or a change of colour.
QByteArray proseParagraph(int number)
{
    QByteArray text;
    if (number % 11 == 0)
        text += "{\\pntext\\f1\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'b7}}\\fi-200\\li200 ";
    else if (number % 11 == 1)
        text += "\\pard ";
    text += "\\b Harbour watch\\b0 : the lamps along the harbour wall are lit an hour after sunset, and the "
            "watch walks the length of it twice before midnight. The captain, a retired marine with a "
            "limp and a long memory, keeps a list of every ship that anchors past the breakwater, and "
            "the fishermen pay him in eels to look the other way when their nets come back heavier than "
            "fish can make them. Nobody in the caf\\'e9 by the customs house will say a word about it. ";
    if (number % 5 == 0)
        text += "{\\cf1 The old lighthouse} has been dark since the storm. ";
    if (number % 4 == 0)
        text += "See {\\field{\\*\\fldinst{HYPERLINK \"encyc:" + QByteArray::number(number)
            + "\"}}{\\fldrslt{\\ul\\cf2 the harbour master}}} for the tide tables. ";
    return text + "\\par\r\n";
}

QByteArray proseNote()
{
    QByteArray note = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
                      "{\\f1\\fnil\\fcharset2 Symbol;}}\r\n"
                      "{\\colortbl ;\\red128\\green0\\blue0;\\red0\\green0\\blue255;}\r\n"
                      "\\viewkind4\\uc1\\pard\\f0\\fs20 ";
    for (int number = 0; note.size() < noteSize; ++number)
        note += proseParagraph(number);
    return note + "}";
}

double secondsForUnrtf(const QString &program, const QString &rtfPath, const QString &htmlPath)
{
    QProcess process;
    process.setStandardOutputFile(htmlPath);
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(program, { QStringLiteral("--html"), rtfPath });
    process.waitForFinished(-1);
    return timer.nsecsElapsed() / 1e9;
}

double secondsForOurs(const QString &rtfPath, const QString &htmlPath)
{
    QElapsedTimer timer;
    timer.start();
    QFile in(rtfPath);
    in.open(QIODevice::ReadOnly);
    const QByteArray rtf = in.readAll();
    const QString html = TextToHtml(QString::fromLatin1(rtf));
    QFile out(htmlPath);
    out.open(QIODevice::WriteOnly);
    out.write(html.toUtf8());
    out.close();
    return timer.nsecsElapsed() / 1e9;
}

void BM_RtfToHtmlAgainstUnrtf(benchmark::State &state)
{
    const QString unrtf = QStandardPaths::findExecutable(QStringLiteral("unrtf"));
    if (unrtf.isEmpty()) {
        state.SkipWithError("unrtf is not installed (apt-get install unrtf)");
        return;
    }
    QTemporaryDir folder;
    const QString rtfPath = folder.filePath(QStringLiteral("note.rtf"));
    const QByteArray note = proseNote();
    {
        QFile file(rtfPath);
        file.open(QIODevice::WriteOnly);
        file.write(note);
    }
    double ours = 0;
    double theirs = 0;
    for (auto _ : state) {
        const double oursNow = secondsForOurs(rtfPath, folder.filePath(QStringLiteral("ours.html")));
        const double theirsNow
            = secondsForUnrtf(unrtf, rtfPath, folder.filePath(QStringLiteral("unrtf.html")));
        state.SetIterationTime(oursNow);
        ours += oursNow;
        theirs += theirsNow;
    }
    state.SetBytesProcessed(state.iterations() * note.size());
    state.counters["ours_ms"] = ours * 1000 / state.iterations();
    state.counters["unrtf_ms"] = theirs * 1000 / state.iterations();
    state.counters["x_unrtf"] = theirs / ours; // at least 1: as fast as unrtf or faster
}

} // namespace

BENCHMARK(BM_RtfToHtmlAgainstUnrtf)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
