// Reading rich-text notes: the target is at least 20 MB of RTF a second. Three notes of 1 MB: one of prose as
// notes hold it (a bold lead, an accent, now and then a link or a bullet), one with a change of format every
// few words (the worst case: each run of text is one insertion into the document), and one that is mostly a
// pasted map. Each prints its rate, the rate against the target, and its time against the plain text of the
// same note put into a document (the document's own cost, which no reader can go below).

#include "platform/document/PictureBlob.h"
#include "platform/document/RtfReader.h"

#include <QImage>
#include <QRandomGenerator>
#include <QTextDocument>
#include <benchmark/benchmark.h>

#include <chrono>

namespace {

constexpr qsizetype noteSize = 1024 * 1024;
constexpr double targetBytesPerSecond = 20.0 * 1000 * 1000;

const QByteArray header = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
                          "{\\f1\\fmodern\\fcharset0 Courier New;}{\\f2\\fnil\\fcharset2 Symbol;}}\r\n"
                          "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\r\n"
                          "\\viewkind4\\uc1\\pard\\f0\\fs20 ";

// Once in every `period` paragraphs a bullet item begins, and the paragraph after it leaves the list.
QByteArray listTurn(int number, int period)
{
    if (number % period == 0)
        return "{\\pntext\\f2\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf2\\pnindent0{\\pntxtb\\'b7}}\\fi-200\\li200 ";
    if (number % period == 1)
        return "\\pard ";
    return {};
}

// A paragraph of prose as the note pane writes it.
QByteArray proseParagraph(int number)
{
    QByteArray text = listTurn(number, 9);
    text
        += "\\b Dragon lore\\b0 : the dragon of the northern marches keeps its hoard in the cellar of a "
           "ruined "
           "caf\\'e9 below the old toll road, where the river bends twice before it reaches the lake. Nobody "
           "has "
           "seen it since the winter war, but the villagers still leave bread and salt on the bridge every "
           "new "
           "moon, and the priests of the valley keep a tally of the missing sheep in a ledger that goes back "
           "three hundred years. ";
    if (number % 4 == 0)
        text += "See {\\field{\\*\\fldinst{HYPERLINK \"http://qor.local/encyc:" + QByteArray::number(number)
            + "\"}}{\\fldrslt{\\ul\\cf2 the bestiary}}} for its statistics and the ledger for the sheep.";
    return text + "\\par\r\n";
}

// A paragraph whose format changes every few words.
QByteArray formattedParagraph(int number)
{
    QByteArray text = listTurn(number, 7);
    if (number % 5 == 0)
        text += "\\qc ";
    text += "The dragon of the \\b northern marches\\b0  keeps its hoard in a caf\\'e9 cellar; "
            "\\i nobody\\i0  has seen it since the \\cf1 winter war\\cf0 . ";
    text += "Its name is \\u1046?\\u1072?\\u1088? and it speaks \\f1 seven\\f0  tongues, ";
    if (number % 3 == 0)
        text += "see {\\field{\\*\\fldinst{HYPERLINK \"http://qor.local/encyc:" + QByteArray::number(number)
            + "\"}}{\\fldrslt{\\ul\\cf2 the entry}}} ";
    text += "\\ul all of them\\ulnone  badly, and \\fs28 loudly\\fs20 .\\par\r\n";
    return text;
}

QByteArray note(QByteArray (*paragraph)(int))
{
    QByteArray note = header;
    for (int number = 0; note.size() < noteSize; ++number)
        note += paragraph(number);
    return note + "}";
}

QByteArray pictureNote()
{
    QImage image(360, 360, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = random.generate() | 0xFF000000;
    }
    const QByteArray png = PictureBlob::fromImage(image, PictureBlob::Format::Png);
    QByteArray note = header + "A map of the marches:\\par\r\n{\\pict\\pngblip\\picw360\\pich360 ";
    const QByteArray hex = png.toHex();
    for (qsizetype i = 0; i < hex.size(); i += 128)
        note += hex.mid(i, 128) + "\r\n";
    note += "}\\par\r\n";
    for (int number = 0; note.size() < noteSize; ++number)
        note += proseParagraph(number);
    return note + "}";
}

double secondsToSetPlainText(const QString &text, int repeats)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < repeats; ++i) {
        QTextDocument document;
        document.setPlainText(text);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / repeats;
}

void readNote(benchmark::State &state, const QByteArray &note)
{
    QString text;
    {
        QTextDocument document;
        RtfReader::read(note, document);
        text = document.toPlainText();
    }
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        QTextDocument document;
        RtfReader::read(note, document);
        benchmark::DoNotOptimize(document.characterCount());
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()
        / state.iterations();
    state.SetBytesProcessed(state.iterations() * note.size());
    state.counters["MB_per_s"] = note.size() / seconds / 1e6;
    state.counters["x_target"] = note.size() / seconds / targetBytesPerSecond;
    state.counters["x_plain_text"] = seconds / secondsToSetPlainText(text, 5);
}

void BM_ReadProseNote(benchmark::State &state)
{
    static const QByteArray prose = note(proseParagraph);
    readNote(state, prose);
}
BENCHMARK(BM_ReadProseNote)->Unit(benchmark::kMillisecond);

void BM_ReadDenselyFormattedNote(benchmark::State &state)
{
    static const QByteArray formatted = note(formattedParagraph);
    readNote(state, formatted);
}
BENCHMARK(BM_ReadDenselyFormattedNote)->Unit(benchmark::kMillisecond);

void BM_ReadPictureNote(benchmark::State &state)
{
    static const QByteArray note = pictureNote();
    readNote(state, note);
}
BENCHMARK(BM_ReadPictureNote)->Unit(benchmark::kMillisecond);

} // namespace
