/*
 * Converts RTF text into lines of HTML. rtf2html joins the input and runs one Converter, which
 * reads the stream one character at a time. Control words change a ParseState (character format,
 * alignment, list and indent levels, bordered box, numbering, heading and contents anchors). Text
 * passes through characterOutput, which first opens any pending list items and elements. output()
 * then holds table cells in m_cell or hands the text to emitText, which keeps a pending line,
 * removes redundant element pairs and splits lines at "<P>" and "<BR>". Tables follow a small
 * state machine that can save the ParseState, read ahead after a row, and rewind if the table
 * turns out to have ended.
 */
#include "qordesk/campaign/Rtf2Html.h"

#include "qordesk/campaign/TextReplace.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace {

// At most 201 font table entries are kept; addFont drops the rest, so a later \f naming one of
// them gets an empty face name.
constexpr int maxFonts = 201;
// Style numbers 0 to 300 index ParseState::styles; an entry whose \s number cannot be read is
// stored under 300, and any other number outside the range is ignored.
constexpr int styleCount = 301;
// Index 0 of the level arrays is never written, because markLevel only takes the digits 1 to 9.
constexpr int levelCount = 10; // heading and contents levels 1 to 9
// leftIndent stops opening "<UL>" levels at 21, however large the indent.
constexpr int maxIndentLevels = 21;
// Outside lists, levels open while openLevels times 285 is below the indent: \li570 opens two
// levels (0 and 285 are below 570, but 570 is not).
constexpr int indentStep = 285; // twips per indent level
// For a list item, \li1440 gives qRound(1440 / 720) = 2 levels, and anything smaller than 360
// twips still gives 1.
constexpr int listLevelStep = 720; // twips a list's text moves in per level
// emitText lets a pending line without a break grow to this many characters before it tries to
// write it out.
constexpr qsizetype lineLength = 100;

// The character format plus the paragraph alignment. A copy is pushed at each "{" and restored at
// the matching "}".
struct RtfFormat
{
    bool hidden = false;
    bool caps = false;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool superscript = false;
    bool subscript = false;
    bool strike = false;
    // -1 means no \f has been read, so no FONT FACE element is opened.
    int font = -1;
    // The string "none" means no \cf has been read; any other value is a "#RRGGBB" string from the
    // colour table.
    QString colour = QStringLiteral("none");
    // In points (half the \fs value); -1 means no size element.
    int size = -1;
    bool right = false;
    bool centre = false;

    // \plain resets the character format, but alignment belongs to the paragraph, so it survives
    // until \pard.
    void resetText()
    {
        const bool keepRight = right, keepCentre = centre;
        *this = RtfFormat();
        right = keepRight;
        centre = keepCentre;
    }
    // \pard clears only the alignment; character formatting carries over into the next paragraph.
    void resetParagraph() { right = centre = false; }

    // Caps is left out: it changes letters, not elements.
    bool sameElements(const RtfFormat &o) const
    {
        return hidden == o.hidden && bold == o.bold && italic == o.italic && underline == o.underline
            && superscript == o.superscript && subscript == o.subscript && strike == o.strike
            && font == o.font && colour == o.colour && size == o.size && right == o.right
            && centre == o.centre;
    }
};

// One style sheet entry: its name, and the control words that a \s reference replays.
struct Style
{
    QString name;
    QString format; // control words with their parameters
};

// FirstCell writes straight to emitText. LaterCell and RowEnded collect output in m_cell: a later
// cell is wrapped in "<TD>" when its \cell arrives, and text after a \row is held until the table
// either goes on or ends.
enum class TableState { None, FirstCell, LaterCell, RowEnded };

// Everything the reading changes apart from the output, so that the look-ahead at a table's end can go back.
struct ParseState
{
    RtfFormat format;
    // The formats saved at each open "{", popped by leaveGroup.
    std::vector<RtfFormat> groups;
    // Opening and closing tags of the elements now open, in the order they were opened; closeAll
    // writes the closing tags in reverse order.
    std::vector<std::pair<QString, QString>> openTags;
    // Set when the format changes; the next character closes every open element and opens the
    // current set again.
    bool formatChanged = false;
    bool newParagraph = true; // the text starts a paragraph
    // lists and indents
    int indentation = 0;
    // Only the first \li of a paragraph adds to the indent; paragraphReset clears this flag.
    bool indentCounted = false;
    // The number of "<UL>" elements now open for lists and indents.
    int openLevels = 0;
    bool bullet = false;
    // A paragraph with a border, and whether the box that draws a run of them is open.
    bool bordered = false;
    bool boxOpen = false;
    int boxLevels = 0; // the levels open when the box opened
    // A "<LI type=disc>" is still to be written before the item's first character.
    bool itemPending = false;
    bool numbered = false;
    bool numberFormatKnown = false;
    // The current number of a numbered list, or -1 when no \pnstart set it; paragraphEnd advances
    // it.
    int counter = -1;
    QString textBefore;
    QString textAfter;
    // Text such as "2." that characterOutput writes before the next character.
    QString prefixPending;
    // The label its writer gave the coming list item ("\listtext", "\pntext"): the number as the list
    // counts it, which a paragraph's own numbering group does not know.
    QString listLabel;
    // headings and contents
    int contentsLevel = 0;
    // Allows one contents link per paragraph; paragraphEnd sets it again.
    bool linkAllowed = true;
    bool linkOpen = false;
    // A heading level whose anchor wraps the next character written.
    int headingPending = 0;
    // Allows one "<P>" for bookmark destinations per paragraph; only a non-list paragraph end
    // outside a table sets it again.
    bool bookmarkAllowed = true;
    int unicodeSkip = 1;
    // the document's tables and the anchors counted so far
    QStringList removals;
    // Font numbers with their names. They are searched in order, so the first entry with a given
    // number wins.
    std::vector<std::pair<int, QString>> fonts;
    // Colour table entries, indexed by \cf.
    QStringList colours;
    std::array<Style, styleCount> styles;
    // Style number that marks each heading level, or -1.
    std::array<int, levelCount> headingStyle {};
    std::array<int, levelCount> contentsStyle {};
    // Anchors written so far for each heading level, and links for each contents level. Each name
    // is "level-count", so the n-th link of a level points to the n-th heading of that level.
    std::array<int, levelCount> headingCount {};
    std::array<int, levelCount> contentsCount {};
};

// Control words are made of ASCII letters of either case ("trwWidth", "clftsWidth").
bool isLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Returns -1 for any character that is not a hexadecimal digit, which makes readCode reject the
// code.
int hexValue(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return -1;
}

// The characters 0x80 to 0x9f of the Windows Western code page that rich-text editors write; the rest of
// the codes are Latin-1.
QChar codePageChar(int code)
{
    static const char16_t high[32] = { 0x20ac, 0x81, 0x201a, 0x192, 0x201e, 0x2026, 0x2020, 0x2021, 0x2c6,
        0x2030, 0x160, 0x2039, 0x152, 0x8d, 0x17d, 0x8f, 0x90, 0x2018, 0x2019, 0x201c, 0x201d, 0x2022, 0x2013,
        0x2014, 0x2dc, 0x2122, 0x161, 0x203a, 0x153, 0x9d, 0x17e, 0x178 };
    // Only codes 0x80 to 0x9f go through the table. Every other code (readCode gives at most 0xff)
    // becomes the character with that number.
    if (code >= 0x80 && code < 0xa0)
        return QChar(high[code - 0x80]);
    return QChar(code);
}

QString attributeText(const QString &text)
{
    // For attribute values in double quotes: it escapes "&" and the quote but not angle brackets.
    return QString(text).replace(u'&', QLatin1String("&amp;")).replace(u'"', QLatin1String("&quot;"));
}

// A control word as readWord splits it: the letters, then any run of digits and minus signs.
struct Word
{
    QString name;
    QString param;
    // The name and parameter together, so "\b0" gives "b0", which otherWord tells apart from "b".
    QString key() const { return name + param; }
    int number() const
    {
        bool ok = false;
        const int value = param.toInt(&ok);
        // 0 when there is no parameter or it cannot be read as a number. For example \fs with no
        // parameter gives size 0, and a parameter such as "1-2" also gives 0.
        return ok ? value : 0;
    }
};

class Converter
{
public:
    // Options are compared as exact strings: "noFonts" drops font faces, "optimize" adds removal
    // patterns, and "onlyDefiniteOpt" leaves out the font close-and-reopen patterns.
    explicit Converter(const QStringList &options)
        : m_noFonts(options.contains(QStringLiteral("noFonts")))
        , m_optimize(options.contains(QStringLiteral("optimize")))
        , m_onlyDefinite(options.contains(QStringLiteral("onlyDefiniteOpt")))
    {
        // An empty list and a list closed and at once reopened are removed even without optimize.
        m_state.removals = { QStringLiteral("<UL></UL>"), QStringLiteral("</UL><UL>") };
        // With optimize, empty inline elements and an element closed then reopened with the same
        // tag are removed too, so runs of format changes collapse.
        if (m_optimize) {
            for (const char *pair : { "<B></B>", "<I></I>", "<U></U>", "</B><B>", "</I><I>", "</U><U>",
                     "<SUP></SUP>", "<SUB></SUB>", "<S></S>", "</SUP><SUP>", "</SUB><SUB>", "</S><S>",
                     "<CENTER></CENTER>", "</CENTER><CENTER>", "<DIV ALIGN=right></DIV>",
                     "</DIV><DIV ALIGN=right>", "<FONT SIZE=-2></FONT>", "<FONT SIZE=-1></FONT>",
                     "<FONT SIZE=+0></FONT>", "<FONT SIZE=+1></FONT>", "<FONT SIZE=+2></FONT>",
                     "<FONT SIZE=+3></FONT>", "<FONT SIZE=+4></FONT>" })
                m_state.removals.append(QString::fromLatin1(pair));
        }
        // -1 marks a level for which no style sheet entry has been seen.
        m_state.headingStyle.fill(-1);
        m_state.contentsStyle.fill(-1);
        m_state.headingCount.fill(0);
        m_state.contentsCount.fill(0);
    }

    // run resets neither m_pos nor the parse state; rtf2html builds a new Converter for each
    // conversion. After reading, the order of steps matters: inline elements close inside the
    // alignment element, and the list levels close before the box. The pending rest is then
    // written even if it is short.
    void run(const QString &stream, QStringList &html)
    {
        m_text = stream;
        m_html = &html;
        convert();
        closeAll();
        closeAlignment();
        closeLists();
        closeBox();
        addLine(m_pending);
    }

private:
    // ---- reading ----

    void convert()
    {
        // The loop ends only when endTableAtEnd returns false. When it rewinds a table look-ahead,
        // m_pos moves back and reading goes on from there.
        for (;;) {
            if (m_pos >= m_text.size()) {
                if (!endTableAtEnd())
                    return;
                continue;
            }
            const QChar c = m_text.at(m_pos);
            // A group boundary ends any open contents link. The format in force is saved so the
            // "}" can restore it.
            if (c == u'{') {
                closeLink();
                m_state.groups.push_back(m_state.format);
                ++m_pos;
            } else if (c == u'}') {
                // A "}" with no group open is not consumed. Unless a table look-ahead rewinds,
                // conversion stops there, and anything after the outermost group is never read.
                closeLink();
                if (m_state.groups.empty()) {
                    // closes no group: the end of the outermost level
                    if (!endTableAtEnd())
                        return;
                    continue;
                }
                ++m_pos;
                leaveGroup();
            } else if (c == u'\\') {
                controlWord();
            } else if (c == u'\r' || c == u'\n') {
                ++m_pos;
            } else {
                ++m_pos;
                // The character is passed on its own as well, so characterOutput escapes it and
                // applies caps.
                characterOutput(QString(c), c);
            }
        }
    }

    // Restores the format saved at the matching "{". Open elements are closed only when the
    // restored format has different elements. For example, "{\b x}" with no bold outside writes
    // "</B>" at the "}", while a group that changes nothing leaves its elements open.
    void leaveGroup()
    {
        if (m_state.groups.empty())
            return;
        const RtfFormat saved = m_state.groups.back();
        m_state.groups.pop_back();
        // Caps alone does not count: set inside a group, it stays after it.
        if (!m_state.format.sameElements(saved)) {
            closeAll();
            m_state.formatChanged = true;
            m_state.format = saved;
        }
    }

    // At m_pos a backslash; reads the word with its parameter and the one blank that belongs to it.
    Word readWord()
    {
        // m_pos is on the backslash. Afterwards it points past the word, its parameter and one
        // space that belongs to it.
        Word word;
        ++m_pos;
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && isLetter(m_text.at(m_pos)))
            ++m_pos;
        word.name = m_text.mid(start, m_pos - start);
        const qsizetype paramStart = m_pos;
        while (m_pos < m_text.size() && (m_text.at(m_pos).isDigit() || m_text.at(m_pos) == u'-'))
            ++m_pos;
        word.param = m_text.mid(paramStart, m_pos - paramStart);
        if (m_pos < m_text.size() && m_text.at(m_pos) == u' ')
            ++m_pos;
        // \bin is followed by that many characters of raw data, which are stepped over unread. The
        // count is kept inside the text.
        if (word.name == QLatin1String("bin"))
            m_pos = qMin(m_text.size(), m_pos + qMax(0, word.number()));
        return word;
    }

    bool atWord() const { return m_pos + 1 < m_text.size() && isLetter(m_text.at(m_pos + 1)); }

    // A hexadecimal character code after "\'"; -1 (and nothing read past the backslash and quote) when the
    // two characters are not hexadecimal digits.
    int readCode()
    {
        // m_pos first moves past the backslash and quote. When the two digits are missing or not
        // hexadecimal, they are left to be read as ordinary text.
        m_pos += 2;
        if (m_pos + 2 > m_text.size())
            return -1;
        const int high = hexValue(m_text.at(m_pos));
        const int low = hexValue(m_text.at(m_pos + 1));
        if (high < 0 || low < 0)
            return -1;
        m_pos += 2;
        return high * 16 + low;
    }

    bool atCode() const { return m_pos + 1 < m_text.size() && m_text.at(m_pos + 1) == u'\''; }

    // A character code read into a name or a text (a malformed code gives nothing).
    void readCodeInto(QString &text)
    {
        const int code = readCode();
        if (code >= 0)
            text += codePageChar(code);
    }

    // Steps over the rest of the group the reading is in, up to and with its closing brace.
    void skipGroupRest()
    {
        // Depth starts at 1 for the group already entered. Escaped characters are stepped over two
        // at a time, so "\{" and "\}" never change the depth. The stack of saved formats is not
        // touched here.
        int depth = 1;
        while (m_pos < m_text.size()) {
            const QChar c = m_text.at(m_pos);
            if (c == u'\\') {
                if (atWord())
                    readWord();
                else
                    m_pos += 2;
                continue;
            }
            ++m_pos;
            if (c == u'{')
                ++depth;
            else if (c == u'}' && --depth == 0)
                return;
        }
    }

    // The "{" that opened the skipped group pushed a format, so leaveGroup pops it once the group
    // has been stepped over.
    void skipDestination()
    {
        skipGroupRest();
        leaveGroup();
    }

    bool inTable() const { return m_table != TableState::None; }

    void controlWord()
    {
        // A backslash at the very end of the input is dropped.
        if (m_pos + 1 >= m_text.size()) {
            ++m_pos;
            return;
        }
        const QChar next = m_text.at(m_pos + 1);
        if (!isLetter(next)) {
            controlSymbol(next);
            return;
        }
        const qsizetype wordStart = m_pos;
        const Word word = readWord();
        const QString &name = word.name;
        // Style references take effect only outside tables; in a cell, \s is read and ignored.
        if (name == QLatin1String("s")) {
            if (!inTable())
                styleReference(word);
            return;
        }
        // \trowd is handled before the link is closed, since it either opens a table or continues
        // one.
        if (name == QLatin1String("trowd")) {
            startRow();
            return;
        }
        closeLink();
        // Outside tables, the label group is read as plain text. groupText also consumes the
        // group's closing brace, so leaveGroup pops its format here.
        if ((name == QLatin1String("listtext") || name == QLatin1String("pntext")) && !inTable()) {
            m_state.listLabel = groupText().trimmed();
            leaveGroup();
            return;
        }
        static const QSet<QString> skipped { QStringLiteral("bkmkstart"), QStringLiteral("bkmkend"),
            QStringLiteral("filetbl"), QStringLiteral("footer"), QStringLiteral("footerf"),
            QStringLiteral("footnote"), QStringLiteral("header"), QStringLiteral("headerf"),
            QStringLiteral("info"), QStringLiteral("levelnumbers"), QStringLiteral("leveltext"),
            QStringLiteral("list"), QStringLiteral("listlevel"), QStringLiteral("listname"),
            QStringLiteral("listtext"), QStringLiteral("listoverridetable"), QStringLiteral("listtable"),
            QStringLiteral("pict"), QStringLiteral("pntext"), QStringLiteral("revtbl"), QStringLiteral("sp"),
            QStringLiteral("template") };
        // Destinations whose content is not shown are stepped over whole. The label groups that
        // come here are the ones inside a table.
        if (skipped.contains(name)) {
            // Inside a table, \info and \pntext groups are not skipped, so their words and text
            // are read like any other group.
            const bool tableKeeps = name == QLatin1String("info") || name == QLatin1String("pntext");
            if (!(inTable() && tableKeeps)) {
                // Pictures are not converted; a placeholder marks where one stood.
                if (name == QLatin1String("pict"))
                    characterOutput(QStringLiteral("[*** picture ***]"));
                skipDestination();
                return;
            }
        }
        if (inTable() && (name == QLatin1String("pntxta") || name == QLatin1String("pntxtb"))) {
            skipDestination();
            return;
        }
        // With noFonts, the whole font table is skipped, and otherWord also ignores \f. No FONT
        // FACE element is ever opened.
        if (name == QLatin1String("fonttbl")) {
            if (m_noFonts)
                skipDestination();
            else
                fontTable();
            return;
        }
        if (name == QLatin1String("colortbl")) {
            colourTable();
            return;
        }
        if (name == QLatin1String("stylesheet")) {
            styleSheet();
            return;
        }
        // After a \row, or while reading ahead, some words decide whether the table goes on.
        if (m_table == TableState::RowEnded || m_lookingAhead) {
            if (tableEndWord(word, wordStart))
                return;
        }
        if (inTable() && tableWord(word))
            return;
        otherWord(word);
    }

    void controlSymbol(QChar symbol)
    {
        // The escaped braces and backslash are literal text, "\~" is a non-breaking space and "\_"
        // a hyphen. Any other control symbol is dropped with its backslash.
        switch (symbol.unicode()) {
        case u'\\':
        case u'{':
        case u'}':
            m_pos += 2;
            characterOutput(QString(symbol), symbol);
            return;
        case u'~':
            m_pos += 2;
            characterOutput(QStringLiteral("&nbsp;"));
            return;
        case u'_':
            m_pos += 2;
            characterOutput(QStringLiteral("-"));
            return;
        case u'\'': {
            // readCode has already moved past "\'", so a malformed code leaves its characters to
            // be read as text.
            const int code = readCode();
            if (code >= 0)
                codeOutput(code);
            return;
        }
        case u'*':
            m_pos += 2;
            destination();
            return;
        default:
            m_pos += 2;
            return;
        }
    }

    // Reads the word that follows "\*". Spaces before it are allowed.
    void destination()
    {
        while (m_pos < m_text.size() && m_text.at(m_pos) == u' ')
            ++m_pos;
        Word word;
        if (m_pos < m_text.size() && m_text.at(m_pos) == u'\\' && atWord())
            word = readWord();
        if (!inTable()) {
            // Outside tables, a "\*\pn" group sets up old-style list numbering instead of being
            // skipped.
            if (word.name == QLatin1String("pn")) {
                numbering();
                return;
            }
            // A bookmark destination writes one paragraph break per paragraph and is then skipped
            // like the others.
            if (word.name.startsWith(QLatin1String("bkmk")) && m_state.bookmarkAllowed) {
                output(QStringLiteral("<P>"));
                m_state.bookmarkAllowed = false;
            }
        }
        skipDestination();
    }

    // ---- control words ----

    void setFlag(bool &flag, bool on)
    {
        // Only a real change marks the format as changed, so a repeated \b does not close and
        // reopen the elements.
        if (flag != on) {
            flag = on;
            m_state.formatChanged = true;
        }
    }

    void otherWord(const Word &word)
    {
        RtfFormat &f = m_state.format;
        const QString key = word.key();
        const QString &name = word.name;
        // Outside tables, any border word marks the paragraph as bordered. matchBox opens the box
        // at the next character or paragraph end.
        if (!inTable() && paragraphBorderWords().contains(key)) {
            m_state.bordered = true;
        } else if (key == QLatin1String("plain")) {
            f.resetText();
            m_state.formatChanged = true;
            closeAll();
        } else if (key == QLatin1String("pard") || key == QLatin1String("sectd")) {
            paragraphReset();
        } else if (key == QLatin1String("par") || key == QLatin1String("sect")) {
            paragraphEnd();
        } else if (key == QLatin1String("line")) {
            output(QStringLiteral("<BR>"));
        } else if (key == QLatin1String("page")) {
            output(QStringLiteral("<BR><HR><BR>"));
        } else if (key == QLatin1String("tab")) {
            characterOutput(QStringLiteral("&nbsp;").repeated(8));
        } else if (key == QLatin1String("emdash")) {
            characterOutput(QStringLiteral("--"));
        } else if (key == QLatin1String("endash")) {
            characterOutput(QStringLiteral("-"));
        } else if (key == QLatin1String("emspace")) {
            characterOutput(QStringLiteral("&nbsp;&nbsp;"));
        } else if (key == QLatin1String("enspace")) {
            characterOutput(QStringLiteral("&nbsp;"));
        } else if (key == QLatin1String("lquote") || key == QLatin1String("rquote")) {
            characterOutput(QStringLiteral("'"));
        } else if (key == QLatin1String("ldblquote") || key == QLatin1String("rdblquote")) {
            characterOutput(QStringLiteral("\""));
        } else if (key == QLatin1String("v") || key == QLatin1String("v0")) {
            f.hidden = key == QLatin1String("v");
        } else if (key == QLatin1String("caps") || key == QLatin1String("caps0")) {
            f.caps = key == QLatin1String("caps");
        } else if (key == QLatin1String("qc")) {
            setFlag(f.centre, true);
        } else if (key == QLatin1String("qr")) {
            setFlag(f.right, true);
        } else if (key == QLatin1String("b") || key == QLatin1String("b0")) {
            setFlag(f.bold, key == QLatin1String("b"));
        } else if (key == QLatin1String("i") || key == QLatin1String("i0")) {
            setFlag(f.italic, key == QLatin1String("i"));
        } else if (underlineWords().contains(key)) {
            setFlag(f.underline, true);
        } else if (key == QLatin1String("ulnone") || key == QLatin1String("ul0")) {
            setFlag(f.underline, false);
        } else if (key == QLatin1String("super") || name.startsWith(QLatin1String("up"))) {
            setFlag(f.superscript, true);
        } else if (key == QLatin1String("sub") || name.startsWith(QLatin1String("dn"))) {
            setFlag(f.subscript, true);
        } else if (key == QLatin1String("nosupersub")) {
            setFlag(f.superscript, false);
            setFlag(f.subscript, false);
        } else if (key == QLatin1String("strike") || key == QLatin1String("strikedl")) {
            setFlag(f.strike, true);
        } else if (key == QLatin1String("strike0") || key == QLatin1String("strikedl0")) {
            setFlag(f.strike, false);
        } else if (name == QLatin1String("li")) {
            // Only the first \li of a paragraph counts. A \fi adds to the indent only when it
            // comes before the \li: "\fi-360\li720" gives 360, but "\li720\fi-360" gives 720.
            leftIndent(word.number());
        } else if (name == QLatin1String("fi")) {
            if (!m_state.indentCounted)
                m_state.indentation += word.number();
        } else if (name == QLatin1String("f")) {
            if (!m_noFonts && f.font != word.number()) {
                f.font = word.number();
                m_state.formatChanged = true;
            }
        } else if (name == QLatin1String("fs")) {
            // \fs is in half-points: \fs24 gives 12 points, which sizeElement turns into "<FONT
            // SIZE=+0>".
            const int size = word.number() / 2;
            if (f.size != size) {
                f.size = size;
                m_state.formatChanged = true;
            }
        } else if (name == QLatin1String("cf")) {
            // The index is clamped into the table, so with three colours "\cf9" takes the last
            // one. With no colour table, \cf is ignored.
            if (!m_state.colours.isEmpty()) {
                const QString colour
                    = m_state.colours.at(qBound(0, word.number(), int(m_state.colours.size()) - 1));
                if (f.colour != colour) {
                    f.colour = colour;
                    m_state.formatChanged = true;
                }
            }
        } else if (name == QLatin1String("uc")) {
            m_state.unicodeSkip = qMax(0, word.number());
        } else if (name == QLatin1String("u")) {
            unicodeCharacter(word.number());
        }
    }

    static const QSet<QString> &paragraphBorderWords()
    {
        static const QSet<QString> words { QStringLiteral("box"), QStringLiteral("brdrt"),
            QStringLiteral("brdrb"), QStringLiteral("brdrl"), QStringLiteral("brdrr") };
        return words;
    }

    // A run of bordered paragraphs shows in one box, as the editor frames it.
    void matchBox()
    {
        // Opens or closes the box so that it matches whether the current paragraph is bordered.
        // The levels open at that moment are recorded, so closeLevels can close a box opened
        // inside them first.
        if (m_state.bordered == m_state.boxOpen)
            return;
        if (m_state.bordered)
            output(QStringLiteral("<TABLE BORDER=1 CELLSPACING=0 CELLPADDING=2 WIDTH=\"100%\"><TR><TD>"));
        else
            output(boxEnd());
        m_state.boxOpen = m_state.bordered;
        m_state.boxLevels = m_state.openLevels;
    }

    static QString boxEnd() { return QStringLiteral("</TD></TR></TABLE>"); }

    // Clearing the flag makes matchBox close a box that is open; if none is open, nothing is
    // written.
    void closeBox()
    {
        m_state.bordered = false;
        matchBox();
    }

    static const QSet<QString> &underlineWords()
    {
        static const QSet<QString> words { QStringLiteral("ul"), QStringLiteral("uld"),
            QStringLiteral("uldash"), QStringLiteral("uldashd"), QStringLiteral("uldashdd"),
            QStringLiteral("uldb"), QStringLiteral("ulth"), QStringLiteral("ulwave") };
        return words;
    }

    // A character given by its Unicode number; the fallback characters written after it are skipped.
    void unicodeCharacter(int number)
    {
        const char16_t unit = char16_t(number < 0 ? number + 65536 : number);
        const QChar c(unit);
        characterOutput(QString(c), c);
        // Up to unicodeSkip fallback characters are stepped over. A "\'xx" counts as one, and a
        // brace or any other control word ends the skip early.
        for (int skip = m_state.unicodeSkip; skip > 0 && m_pos < m_text.size(); --skip) {
            const QChar next = m_text.at(m_pos);
            if (next == u'{' || next == u'}')
                break;
            if (next == u'\\') {
                if (m_pos + 1 < m_text.size() && m_text.at(m_pos + 1) == u'\'')
                    m_pos = qMin(m_text.size(), m_pos + 4);
                else
                    break;
            } else {
                ++m_pos;
            }
        }
    }

    void leftIndent(int twips)
    {
        // Levels are only opened here, never closed; paragraphReset closes them.
        const bool counts = !m_state.indentCounted;
        if (counts) {
            m_state.indentation += twips;
            m_state.indentCounted = true;
        }
        // A list item's indent places its text, a list level's step further for each level; the list's own
        // element is its first level, so a list of one level is indented once, as the editor shows it.
        const bool listItem = m_state.bullet || m_state.numbered;
        // A list item opens levels only for the first \li of its paragraph. Later \li words inside
        // the item change nothing.
        if (listItem && !counts)
            return;
        // Example: a bullet item has one level open from its numbering group, then \li1440 gives 2
        // levels, so one more "<UL>" opens. A plain paragraph with \li1000 opens levels until 4 ×
        // 285 ≥ 1000, which is four levels.
        const int listLevels = std::max(1, qRound(twips / double(listLevelStep)));
        while (m_state.openLevels < maxIndentLevels
            && (listItem ? m_state.openLevels < listLevels
                         : m_state.openLevels * indentStep < m_state.indentation))
            openLevel();
    }

    // Ends the list, numbering, indent, contents and border state of the previous paragraph. The
    // levels close now; an open box closes only if it was opened inside levels, or at the next
    // matchBox.
    void paragraphReset()
    {
        m_state.format.resetParagraph();
        m_state.bullet = m_state.numbered = m_state.numberFormatKnown = false;
        m_state.itemPending = false;
        m_state.counter = -1;
        m_state.textBefore.clear();
        m_state.textAfter.clear();
        m_state.prefixPending.clear();
        m_state.indentation = 0;
        m_state.indentCounted = false;
        m_state.contentsLevel = 0;
        m_state.bordered = false;
        closeLevels();
    }

    void closeAlignment()
    {
        if (m_state.format.centre)
            output(QStringLiteral("</CENTER>"));
        else if (m_state.format.right)
            output(QStringLiteral("</DIV>"));
    }

    // Closes the paragraph's elements and makes the next character open its alignment and format
    // again.
    void paragraphEnd()
    {
        if (m_table == TableState::RowEnded) {
            // The open elements are forgotten without closing tags, because what follows a row may
            // still be discarded by startRow.
            m_state.openTags.clear(); // after a row, a paragraph mark gives nothing
        } else {
            closeAll();
            closeAlignment();
        }
        m_state.formatChanged = true;
        m_state.newParagraph = true;
        m_state.linkAllowed = true;
        m_state.listLabel.clear();
        // Inside a cell, a paragraph gives a line break. After a row it gives nothing.
        if (inTable()) {
            if (m_table != TableState::RowEnded)
                output(QStringLiteral("<BR>"));
            return;
        }
        matchBox();
        // In a bullet list, the item is closed once, and the next character opens a new "<LI>"
        // instead of writing a "<BR>".
        if (m_state.bullet) {
            if (!m_state.itemPending)
                output(QStringLiteral("</LI>"));
            m_state.itemPending = true;
            return;
        }
        output(QStringLiteral("<BR>"));
        m_state.bookmarkAllowed = true;
        // For numbered paragraphs, the next prefix is built now: with textAfter "." and counter 1
        // it becomes "2.".
        if (m_state.counter >= 0) {
            ++m_state.counter;
            m_state.prefixPending = m_state.textBefore + QString::number(m_state.counter) + m_state.textAfter;
        }
    }

    void closeLists()
    {
        if (m_state.bullet && !m_state.itemPending)
            output(QStringLiteral("</LI>"));
        m_state.itemPending = false;
        closeLevels();
    }

    // One more list or indent level; a box the paragraph does not belong in closes before it.
    void openLevel()
    {
        // Inside tables the box is not matched, so a bordered paragraph opens no box within a
        // cell.
        if (!inTable())
            matchBox();
        output(QStringLiteral("<UL>"));
        ++m_state.openLevels;
    }

    // The list and indent levels close; a box opened within them closes first.
    void closeLevels()
    {
        // A box opened while levels were open sits inside them, so it must close before the
        // "</UL>" tags to keep the nesting. A box opened outside any level stays open.
        if (m_state.openLevels > 0 && m_state.boxOpen && m_state.boxLevels > 0) {
            output(boxEnd());
            m_state.boxOpen = false;
        }
        for (; m_state.openLevels > 0; --m_state.openLevels)
            output(QStringLiteral("</UL>"));
    }

    // ---- head tables ----

    void fontTable()
    {
        // Depth 1 stands for the \fonttbl group. Each entry's name is collected up to ";" and
        // stored with the last \f number read, and other font words are dropped.
        int depth = 1;
        int number = -1;
        QString name;
        while (m_pos < m_text.size() && depth > 0) {
            const QChar c = m_text.at(m_pos);
            if (c == u'{') {
                // A "{\*" group inside an entry holds another name for the font; it is stepped
                // over so it does not join the name.
                if (m_text.mid(m_pos, 3) == QLatin1String("{\\*")) {
                    ++m_pos;
                    skipGroupRest(); // an alternative name
                } else {
                    ++depth;
                    ++m_pos;
                }
            } else if (c == u'}') {
                --depth;
                ++m_pos;
            } else if (c == u'\\') {
                if (atCode()) {
                    readCodeInto(name);
                } else if (atWord()) {
                    const Word word = readWord();
                    if (word.name == QLatin1String("f"))
                        number = word.number();
                } else {
                    m_pos += 2;
                }
            } else if (c == u';') {
                addFont(number, name.trimmed());
                name.clear();
                ++m_pos;
            } else {
                if (c != u'\r' && c != u'\n')
                    name += c;
                ++m_pos;
            }
        }
        // Pops the format pushed by the "{" that opened the font table.
        leaveGroup();
    }

    void addFont(int number, const QString &name)
    {
        if (m_state.fonts.size() >= maxFonts)
            return;
        m_state.fonts.push_back({ number, name });
        // Only the first three fonts add removal patterns. Without onlyDefiniteOpt, a FONT closed
        // and at once reopened with one of those faces is also removed.
        if (m_optimize && m_state.fonts.size() <= 3) {
            const QString face = attributeText(name);
            m_state.removals.append(QStringLiteral("<FONT FACE=\"%1\"></FONT>").arg(face));
            if (!m_onlyDefinite)
                m_state.removals.append(QStringLiteral("</FONT><FONT FACE=\"%1\">").arg(face));
        }
    }

    QString fontName(int number) const
    {
        for (const auto &font : m_state.fonts) {
            if (font.first == number)
                return font.second;
        }
        // An unknown font number gives an empty name, so the element opened becomes FACE="".
        return QString();
    }

    void colourTable()
    {
        int depth = 1;
        // Components missing before a ";" stay 0, so an entry with no colour words gives
        // "#000000". The values are clamped to 0 to 255.
        int rgb[3] = { 0, 0, 0 };
        while (m_pos < m_text.size() && depth > 0) {
            const QChar c = m_text.at(m_pos);
            if (c == u'\\' && atWord()) {
                const Word word = readWord();
                const int value = qBound(0, word.number(), 255);
                if (word.name == QLatin1String("red"))
                    rgb[0] = value;
                else if (word.name == QLatin1String("green"))
                    rgb[1] = value;
                else if (word.name == QLatin1String("blue"))
                    rgb[2] = value;
                continue;
            }
            ++m_pos;
            if (c == u'{') {
                ++depth;
            } else if (c == u'}') {
                --depth;
            } else if (c == u';') {
                // "\red255\green128\blue0;" gives "#FF8000": each component is two hexadecimal
                // digits, zero-padded and upper case.
                const QString colour = QStringLiteral("#%1%2%3")
                                           .arg(rgb[0], 2, 16, QLatin1Char('0'))
                                           .arg(rgb[1], 2, 16, QLatin1Char('0'))
                                           .arg(rgb[2], 2, 16, QLatin1Char('0'))
                                           .toUpper();
                m_state.colours.append(colour);
                if (m_optimize)
                    m_state.removals.append(QStringLiteral("<FONT COLOR=\"%1\"></FONT>").arg(colour));
                rgb[0] = rgb[1] = rgb[2] = 0;
            }
        }
        leaveGroup();
    }

    // Each "{" starts one entry. Words between entries are read and dropped, and the first "}" not
    // inside an entry closes the style sheet.
    void styleSheet()
    {
        while (m_pos < m_text.size()) {
            const QChar c = m_text.at(m_pos);
            if (c == u'}') {
                ++m_pos;
                break;
            }
            if (c == u'{') {
                ++m_pos;
                styleEntry();
            } else if (c == u'\\' && atWord()) {
                readWord();
            } else {
                ++m_pos;
            }
        }
        leaveGroup();
    }

    // One entry of the style sheet, read from after its opening brace to after its closing one.
    void styleEntry()
    {
        // The first element of an entry decides what it is. "\*" or "\ds" first means the entry is
        // stepped over, and "\s" first gives its number. An entry without "\s" is style 0.
        int number = 0;
        bool first = true;
        int basedOn = -1;
        QString format;
        QString name;
        while (m_pos < m_text.size()) {
            const QChar c = m_text.at(m_pos);
            if (c == u'}') {
                ++m_pos;
                break;
            }
            if (c == u'{') {
                ++m_pos;
                skipGroupRest();
                continue;
            }
            if (c == u'\\') {
                // A character code is part of the style name, just like plain text.
                const QChar next = m_pos + 1 < m_text.size() ? m_text.at(m_pos + 1) : QChar();
                if (next == u'\'') {
                    readCodeInto(name);
                    first = false;
                    continue;
                }
                if (!isLetter(next)) {
                    if (first && next == u'*') {
                        skipGroupRest();
                        return;
                    }
                    m_pos += 2;
                    first = false;
                    continue;
                }
                const Word word = readWord();
                if (first && word.name == QLatin1String("ds")) {
                    skipGroupRest();
                    return;
                }
                if (first && word.name == QLatin1String("s")) {
                    bool ok = false;
                    number = word.param.toInt(&ok);
                    if (!ok)
                        number = styleCount - 1;
                } else if (word.name == QLatin1String("sbasedon")) {
                    basedOn = word.number();
                } else if (word.name != QLatin1String("s") && word.name != QLatin1String("trowd")) {
                    // a style's words are read where it is named: a style or table word there would loop
                    format += QLatin1Char('\\') + word.key();
                }
                first = false;
                // The name is the text after the last control word; text before a word is
                // discarded.
                name.clear();
                continue;
            }
            ++m_pos;
            first = false;
            if (c == u';')
                continue;
            if (c != u'\r' && c != u'\n')
                name += c;
        }
        if (number < 0 || number >= styleCount)
            return;
        name = name.trimmed();
        // A based-on style's words are put first, so the entry's own words override them. If both
        // set \fi or \li, the base's ones are removed, since only the first \li of a paragraph
        // counts. Example: base "\li720\b", entry "\li360" gives "\b\li360".
        if (basedOn >= 0 && basedOn < styleCount) {
            QString base = m_state.styles[basedOn].format;
            if (!format.contains(base)) {
                static const QRegularExpression indent(QStringLiteral("\\\\(fi|li)-?\\d*(?![a-zA-Z])"));
                if (format.contains(indent) && base.contains(indent))
                    base.remove(indent);
                format = base + format;
            }
        }
        // Layout words that the conversion does not use are stripped. The lookahead keeps "\s"
        // from matching inside longer words such as "\sbasedon".
        static const QRegularExpression dropped(QStringLiteral(
            "\\\\(widctlpar|adjustright|nowidctlpar|keepn|cgrid|widctl|sbasedon|snext|sa|sb|lang|slmult|sl|"
            "outlinelevel|kerning|expndtw|expnd|tx)-?\\d*(?![a-zA-Z])"));
        format.remove(dropped);
        m_state.styles[number] = { name, format };
        markLevel(name, QStringLiteral("toc"), m_state.contentsStyle, number);
        markLevel(name, QStringLiteral("heading"), m_state.headingStyle, number);
    }

    static void markLevel(
        const QString &name, const QString &word, std::array<int, levelCount> &styles, int number)
    {
        // The match is case-sensitive: "heading 2" marks level 2, but "Heading 2" marks nothing.
        // The last digit 1 to 9 after the word is used, so "toc 3" marks contents level 3.
        const qsizetype at = name.indexOf(word);
        if (at < 0)
            return;
        const QString rest = name.mid(at + word.size());
        for (qsizetype i = rest.size() - 1; i >= 0; --i) {
            const QChar c = rest.at(i);
            if (c >= u'1' && c <= u'9') {
                styles[c.unicode() - u'0'] = number;
                return;
            }
        }
    }

    void styleReference(const Word &word)
    {
        const int number = word.number();
        if (number < 0 || number >= styleCount)
            return;
        // A contents style gives links only when a heading style exists at the same level, so
        // every link has anchors to point to.
        for (int level = 1; level < levelCount; ++level) {
            if (m_state.contentsStyle[level] == number && m_state.headingStyle[level] >= 0)
                m_state.contentsLevel = level;
            if (m_state.headingStyle[level] == number)
                m_state.headingPending = level;
        }
        // The style's words take effect as if written here; they are read in place instead of being put
        // into the text, which would copy the rest of a long text at every reference.
        const QString &format = m_state.styles[number].format;
        if (format.isEmpty())
            return;
        // m_text and m_pos are swapped out and restored afterwards. The format holds only control
        // words, so only backslashes need handling. Because \s is never stored in a format, a
        // reference cannot recurse.
        const QString text = std::exchange(m_text, format);
        const qsizetype pos = std::exchange(m_pos, 0);
        while (m_pos < m_text.size()) {
            if (m_text.at(m_pos) == u'\\')
                controlWord();
            else
                ++m_pos;
        }
        m_text = text;
        m_pos = pos;
    }

    // ---- old-style numbering: the group of "\*\pn" ----

    void numbering()
    {
        // Depth 1 is the \pn group. Inner groups are consumed with their closing braces, so only a
        // "}" at this level lowers the depth.
        int depth = 1;
        while (m_pos < m_text.size() && depth > 0) {
            const QChar c = m_text.at(m_pos);
            if (c == u'{') {
                ++m_pos;
                Word inner;
                if (m_pos < m_text.size() && m_text.at(m_pos) == u'\\' && atWord())
                    inner = readWord();
                if (inner.name == QLatin1String("pntxtb") || inner.name == QLatin1String("pntxta")) {
                    const QString text = groupText();
                    // Text before or after the number is kept only if \pnlvlbody came earlier in
                    // the group.
                    if (m_state.numbered)
                        (inner.name == QLatin1String("pntxtb") ? m_state.textBefore : m_state.textAfter)
                            = text;
                } else {
                    skipGroupRest();
                }
            } else if (c == u'}') {
                --depth;
                ++m_pos;
            } else if (c == u'\\' && atWord()) {
                numberingWord(readWord());
            } else {
                m_pos += c == u'\\' ? 2 : 1;
            }
        }
        leaveGroup();
        // A bullet shows as the list's disc; a number as the writer labelled the item, when it did.
        const QString label = std::exchange(m_state.listLabel, QString());
        if (m_state.numbered && !m_state.bullet) {
            const QString text = !label.isEmpty()
                ? label
                : m_state.textBefore + (m_state.counter >= 0 ? QString::number(m_state.counter) : QString())
                    + m_state.textAfter;
            // Shown with the item's first text, inside the indent the paragraph gives it.
            m_state.prefixPending = text;
        }
    }

    void numberingWord(const Word &word)
    {
        const QString &name = word.name;
        const int level = name == QLatin1String("pnlvl") ? word.number() : 0;
        // A bullet group, or \pnlvl with 5 to 9, makes a bullet item and opens one level at once.
        // \pnlvl 1 to 4 clears both bullet and numbering.
        if (name == QLatin1String("pnlvlblt") || (level >= 5 && level <= 9)) {
            // The item opens with its text, inside the indent the paragraph gives it.
            m_state.bullet = true;
            m_state.itemPending = true;
            openLevel();
        } else if (name == QLatin1String("pnlvlbody")) {
            m_state.bullet = false;
            m_state.numbered = true;
        } else if (name == QLatin1String("pnlvlcont") || (level >= 1 && level <= 4)) {
            m_state.bullet = false;
            m_state.numbered = false;
        } else if (QStringList { QStringLiteral("pndec"), QStringLiteral("pncard"), QStringLiteral("pnucltr"),
                       QStringLiteral("pnucrm"), QStringLiteral("pnlcltr"), QStringLiteral("pnlcrm"),
                       QStringLiteral("pnord"), QStringLiteral("pnordt") }
                       .contains(name)) {
            m_state.numberFormatKnown = true;
        } else if (name == QLatin1String("pnstart")) {
            // \pnstart counts only when both a format word and \pnlvlbody came before it in the
            // group. A missing or unreadable start gives 1.
            if (m_state.numberFormatKnown && m_state.numbered) {
                bool ok = false;
                const int start = word.param.toInt(&ok);
                m_state.counter = ok ? start : 1;
            }
        }
    }

    // The plain text of the rest of a group (character codes read), up to and with its closing brace.
    QString groupText()
    {
        QString text;
        while (m_pos < m_text.size()) {
            const QChar c = m_text.at(m_pos);
            if (c == u'}') {
                ++m_pos;
                break;
            }
            if (c == u'{') {
                ++m_pos;
                skipGroupRest();
            } else if (c == u'\\') {
                if (atCode()) {
                    readCodeInto(text);
                } else if (atWord()) {
                    const Word word = readWord();
                    if (word.name == QLatin1String("u")) {
                        const int number = word.number();
                        text += QChar(char16_t(number < 0 ? number + 65536 : number));
                        // The stand-in for readers without Unicode follows.
                        if (m_pos < m_text.size() && m_text.at(m_pos) != u'\\' && m_text.at(m_pos) != u'}')
                            ++m_pos;
                    }
                } else {
                    if (m_pos + 1 < m_text.size())
                        text += m_text.at(m_pos + 1);
                    m_pos += 2;
                }
            } else {
                text += c;
                ++m_pos;
            }
        }
        return text;
    }

    // ---- tables ----

    // The character format runs on into the next cell, as RTF has it (the editor writes a font and size
    // only where they change); its elements are closed with the cell and opened again with the next text.
    void formatIntoNextCell() { m_state.formatChanged = true; }

    void startRow()
    {
        // The first \trowd outside a table ends the open elements, lists and box before the table
        // opens, and its first cell is written directly.
        if (m_table == TableState::None) {
            closeAll();
            closeLists();
            closeBox();
            output(QStringLiteral("<BR><TABLE BORDER=2><TR><TD>"));
            m_table = TableState::FirstCell;
            return;
        }
        // A \trowd during the look-ahead means the table goes on, so the saved state is no longer
        // needed.
        if (m_lookingAhead)
            m_lookingAhead = false;
        if (m_table == TableState::RowEnded) {
            // Whatever was collected between \row and this \trowd is dropped, and the new row
            // starts directly in the output.
            m_cell.clear();
            emitText(QStringLiteral("<TR><TD>"));
            formatIntoNextCell();
            m_table = TableState::FirstCell;
        }
    }

    // Words that end a table after a row: a second paragraph reset in the look-ahead closes the table and
    // reads again, as ordinary text, from the first.
    bool tableEndWord(const Word &word, qsizetype wordStart)
    {
        const QString key = word.key();
        // A reset is \pard, or \widctlpar not directly followed by "\intbl".
        const bool reset = key == QLatin1String("pard")
            || (key == QLatin1String("widctlpar")
                && !QStringView(m_text).mid(m_pos).startsWith(QLatin1String("\\intbl")));
        // \intbl or \row ends a look-ahead. \intbl is consumed here, while \row goes on to
        // tableWord.
        if (key == QLatin1String("intbl") || key == QLatin1String("row")) {
            m_lookingAhead = false;
            return key == QLatin1String("intbl");
        }
        if (!reset)
            return false;
        // The first reset saves the state and remembers where the word started, and reading goes
        // on. Output meanwhile collects in m_cell.
        if (!m_lookingAhead) {
            m_lookingAhead = true;
            m_lookStart = wordStart;
            m_lookState = m_state;
            return false;
        }
        // A second reset with no \intbl or \row between them ends the table. Example: "\row \pard
        // text\par \pard" closes the table and reads again from the first \pard.
        endTable();
        return true;
    }

    void endTable()
    {
        // Restores the state from before the look-ahead and discards what it collected. Reading
        // then resumes at the first reset, now outside the table.
        m_state = m_lookState;
        m_pos = m_lookStart;
        m_lookingAhead = false;
        m_table = TableState::None;
        m_cell.clear();
        emitText(QStringLiteral("</TABLE><BR>"));
    }

    // The input ended inside a table: the table is closed, and what was read after its last row is
    // converted again as ordinary text. False when no table was open.
    bool endTableAtEnd()
    {
        if (!inTable())
            return false;
        // When reading ahead at the end of input, the look-ahead rewinds, and true makes convert
        // read the rest again as ordinary text.
        if (m_lookingAhead) {
            endTable();
            return true;
        }
        switch (m_table) {
        case TableState::FirstCell:
            closeAll();
            emitText(QStringLiteral("</TD></TR>"));
            break;
        case TableState::LaterCell:
            closeAll();
            emitText(QStringLiteral("<TD>") + m_cell + QStringLiteral("</TD></TR>"));
            break;
        default:
            break;
        }
        // After a completed row with no look-ahead, the collected text is put after the table as
        // it stands, already converted.
        const QString after = m_table == TableState::RowEnded ? m_cell : QString();
        m_table = TableState::None;
        m_cell.clear();
        emitText(QStringLiteral("</TABLE><BR>") + after);
        return false;
    }

    bool tableWord(const Word &word)
    {
        const QString key = word.key();
        // The first cell's text is already written, so only "</TD>" follows it. Later cells are
        // wrapped from m_cell, and a \cell after a \row with no \trowd starts a new row.
        if (key == QLatin1String("cell")) {
            closeAll();
            if (m_table == TableState::FirstCell)
                emitText(QStringLiteral("</TD>"));
            else if (m_table == TableState::LaterCell)
                emitText(QStringLiteral("<TD>") + m_cell + QStringLiteral("</TD>"));
            else
                emitText(QStringLiteral("<TR><TD>") + m_cell + QStringLiteral("</TD>"));
            formatIntoNextCell();
            m_cell.clear();
            m_table = TableState::LaterCell;
            return true;
        }
        if (key == QLatin1String("row")) {
            // Text after the last \cell and before \row is discarded with m_cell.
            formatIntoNextCell();
            m_cell.clear();
            emitText(QStringLiteral("</TR>"));
            m_table = TableState::RowEnded;
            return true;
        }
        return false;
    }

    // ---- output ----

    void closeLink()
    {
        if (m_state.linkOpen) {
            m_state.linkOpen = false;
            output(QStringLiteral("</A>"));
        }
    }

    void closeAll()
    {
        while (!m_state.openTags.empty()) {
            const QString closing = m_state.openTags.back().second;
            m_state.openTags.pop_back();
            // Every kind of FONT element closes with a plain "</FONT>".
            output(closing.startsWith(QLatin1String("</FONT")) ? QStringLiteral("</FONT>") : closing);
        }
    }

    void open(const QString &opening, const QString &closing)
    {
        m_state.openTags.emplace_back(opening, closing);
        output(opening);
    }

    static QString sizeElement(int points)
    {
        // Points map to relative sizes: 10 gives -1, 12 gives +0, 14 gives +1 and 24 gives +3. A
        // size of 0 from "\fs0" or "\fs1" gives -2.
        if (points <= 8)
            return QStringLiteral("<FONT SIZE=-2>");
        if (points <= 11)
            return QStringLiteral("<FONT SIZE=-1>");
        if (points == 12)
            return QStringLiteral("<FONT SIZE=+0>");
        if (points <= 15)
            return QStringLiteral("<FONT SIZE=+1>");
        if (points <= 20)
            return QStringLiteral("<FONT SIZE=+2>");
        if (points <= 28)
            return QStringLiteral("<FONT SIZE=+3>");
        return QStringLiteral("<FONT SIZE=+4>");
    }

    void codeOutput(int code)
    {
        // Umlauts and sharp s become named entities. Caps turns the lower-case umlauts into
        // upper-case ones, and any other code becomes its character.
        const bool caps = m_state.format.caps;
        switch (code) {
        case 0xc4:
            return characterOutput(QStringLiteral("&Auml;"));
        case 0xd6:
            return characterOutput(QStringLiteral("&Ouml;"));
        case 0xdc:
            return characterOutput(QStringLiteral("&Uuml;"));
        case 0xe4:
            return characterOutput(caps ? QStringLiteral("&Auml;") : QStringLiteral("&auml;"));
        case 0xf6:
            return characterOutput(caps ? QStringLiteral("&Ouml;") : QStringLiteral("&ouml;"));
        case 0xfc:
            return characterOutput(caps ? QStringLiteral("&Uuml;") : QStringLiteral("&uuml;"));
        case 0xdf:
            return characterOutput(QStringLiteral("&szlig;"));
        case 0xb7:
            return characterOutput(QStringLiteral("&middot;"));
        default: {
            const QChar c = codePageChar(code);
            characterOutput(QString(c), c);
        }
        }
    }

    // One character (or special text): pending list prefixes, then the format's elements when it changed,
    // a contents link or heading anchor, then the text itself unless hidden. A plain character is given as
    // `character` so that it is escaped and follows caps.
    void characterOutput(const QString &text, QChar character = QChar())
    {
        ParseState &s = m_state;
        // Inside tables the box is not matched, like in openLevel.
        if (!inTable())
            matchBox();
        if (s.bullet && s.itemPending) {
            s.itemPending = false;
            output(QStringLiteral("<LI type=disc>"));
        }
        if (!s.prefixPending.isEmpty())
            output(std::exchange(s.prefixPending, QString()));
        // An item whose list only the list table describes keeps the label its writer gave it.
        if (!s.listLabel.isEmpty())
            output(std::exchange(s.listLabel, QString()).toHtmlEscaped() + QStringLiteral("&nbsp;"));
        // The alignment element opens only at the start of a paragraph. On a format change, all
        // elements are closed and reopened in a fixed order: B, I, U, SUB, SUP, S, then colour,
        // face and size FONT elements.
        if (s.formatChanged || s.newParagraph) {
            if (s.formatChanged)
                closeAll();
            const RtfFormat &f = s.format;
            if (s.newParagraph) {
                if (f.centre)
                    output(QStringLiteral("<CENTER>"));
                else if (f.right)
                    output(QStringLiteral("<DIV ALIGN=right>"));
            }
            if (f.bold)
                open(QStringLiteral("<B>"), QStringLiteral("</B>"));
            if (f.italic)
                open(QStringLiteral("<I>"), QStringLiteral("</I>"));
            if (f.underline)
                open(QStringLiteral("<U>"), QStringLiteral("</U>"));
            if (f.subscript)
                open(QStringLiteral("<SUB>"), QStringLiteral("</SUB>"));
            if (f.superscript)
                open(QStringLiteral("<SUP>"), QStringLiteral("</SUP>"));
            if (f.strike)
                open(QStringLiteral("<S>"), QStringLiteral("</S>"));
            if (f.colour != QLatin1String("none"))
                open(QStringLiteral("<FONT COLOR=\"%1\">").arg(f.colour), QStringLiteral("</FONT>"));
            if (f.font >= 0)
                open(QStringLiteral("<FONT FACE=\"%1\">").arg(attributeText(fontName(f.font))),
                    QStringLiteral("</FONT>"));
            if (f.size >= 0)
                open(sizeElement(f.size), QStringLiteral("</FONT>"));
            s.formatChanged = s.newParagraph = false;
        }
        // The first character of a contents paragraph opens a link to "#level-count". The link
        // closes at the next group boundary or control word.
        if (s.contentsLevel > 0 && s.linkAllowed) {
            const int count = ++m_state.contentsCount[s.contentsLevel];
            output(QStringLiteral("<A HREF=\"#%1-%2\">").arg(s.contentsLevel).arg(count));
            s.linkAllowed = false;
            s.linkOpen = true;
        }
        // The heading anchor wraps only the one character that follows it. The n-th heading of a
        // level gets the name "level-n".
        const int heading = std::exchange(s.headingPending, 0);
        if (heading > 0)
            output(QStringLiteral("<A NAME=\"%1-%2\">").arg(heading).arg(++m_state.headingCount[heading]));
        // Hidden text still writes prefixes, elements and anchors; only the text itself is left
        // out.
        if (!s.format.hidden) {
            if (character.isNull())
                output(text);
            else if (character == u'<')
                output(QStringLiteral("&lt;"));
            else if (character == u'>')
                output(QStringLiteral("&gt;"));
            else if (character == u'&')
                output(QStringLiteral("&amp;"));
            else if (s.format.caps && isLetter(character))
                output(QString(character.toUpper()));
            else
                output(text);
        }
        if (heading > 0)
            output(QStringLiteral("</A>"));
    }

    // Output as the reading produces it: in a later cell of a table and after a row it is kept in the cell.
    void output(const QString &text)
    {
        // Only FirstCell and no table go straight to emitText.
        if (m_table == TableState::LaterCell || m_table == TableState::RowEnded) {
            m_cell += text;
            return;
        }
        emitText(text);
    }

    QString optimised(QString text) const
    {
        // Passes as many empty strings as there are patterns, and repeats until the text stops
        // changing, since one removal can expose another: "<B><I></I></B>" becomes "<B></B>" and
        // then nothing.
        for (;;) {
            const QString next = ReplaceAll(m_state.removals, QStringList(m_state.removals.size()), text);
            if (next == text)
                return text;
            text = next;
        }
    }

    static QString withLinks(const QString &line)
    {
        static const QString scheme = QStringLiteral("http://");
        if (!line.contains(scheme))
            return line;
        QString result;
        qsizetype from = 0;
        for (qsizetype at = line.indexOf(scheme); at >= 0; at = line.indexOf(scheme, from)) {
            qsizetype end = at;
            // An address written between angle brackets ends before the escaped closing one.
            while (end < line.size() && line.at(end) != u'<' && line.at(end) != u' ' && line.at(end) != u','
                && !QStringView(line).mid(end).startsWith(QLatin1String("&gt;")))
                ++end;
            const QString address = line.mid(at, end - at);
            result += QStringView(line).mid(from, at - from);
            // The address is HTML text already: its "&" stands escaped.
            result += QStringLiteral("<A HREF=\"%1\">%2</A>")
                          .arg(QString(address).replace(u'"', QLatin1String("&quot;")), address);
            from = end;
        }
        result += QStringView(line).mid(from);
        return result;
    }

    // Every line appended to the result passes through the link step.
    void addLine(const QString &line) { m_html->append(withLinks(line)); }

    // Appends to the pending line and emits the lines it now holds: each up to a "<P>" or "<BR>", and a
    // long rest that ends an element.
    void emitText(const QString &text)
    {
        m_pending += text;
        // The pending line holds no "<P>" or "<BR>" between calls, every removal pattern ends with ">", and
        // an optimised line stays optimised while plain text is added: without a ">" in the text there is
        // nothing new to split or remove.
        const bool closesElement = text.contains(u'>');
        if (!closesElement) {
            if (m_pending.size() <= lineLength || m_pendingOptimised)
                return;
        }
        // The tail covers the new text plus three characters before it, so a break split across
        // two calls is still found.
        const QStringView tail = QStringView(m_pending).right(text.size() + 3);
        const bool breaks
            = closesElement && (tail.contains(QLatin1String("<P>")) || tail.contains(QLatin1String("<BR>")));
        if (!breaks && m_pending.size() <= lineLength) {
            m_pendingOptimised = false;
            return;
        }
        // Removals run before splitting, so the lines written out are already optimised.
        QString working = optimised(m_pending);
        const auto nextBreak = [](const QString &w) {
            const qsizetype p = w.indexOf(QLatin1String("<P>"));
            if (p >= 0)
                return p + 3;
            const qsizetype br = w.indexOf(QLatin1String("<BR>"));
            return br >= 0 ? br + 4 : qsizetype(-1);
        };
        // The optimised copy is discarded; the pending line is kept as it was.
        if (!breaks && working.size() <= lineLength) {
            m_pendingOptimised = false; // stays as it was, not optimised
            return;
        }
        if (breaks) {
            for (qsizetype end = nextBreak(working); end >= 0; end = nextBreak(working)) {
                addLine(working.left(end));
                working.remove(0, end);
            }
        }
        m_pending = working;
        m_pendingOptimised = true;
        // A long rest that ends an element is written out, unless the character before its ">" is
        // "L" or "A", as in "<UL>" or "</A>".
        if (m_pending.size() > lineLength && m_pending.endsWith(u'>')) {
            const QChar before = m_pending.at(m_pending.size() - 2);
            if (before != u'L' && before != u'A') {
                addLine(m_pending);
                m_pending.clear();
            }
        }
    }

    const bool m_noFonts;
    const bool m_optimize;
    const bool m_onlyDefinite;
    QString m_text;
    qsizetype m_pos = 0;
    QStringList *m_html = nullptr;
    // Output not yet written as a line; after emitText returns, it holds no "<P>" or "<BR>".
    QString m_pending;
    // Set when m_pending was optimised and kept, so plain text appended to it does not trigger the
    // removals again until a ">" arrives.
    bool m_pendingOptimised = false;
    ParseState m_state;
    TableState m_table = TableState::None;
    // Text collected for a later cell, or after a \row until the table goes on or ends.
    QString m_cell;
    // Set from the first reset after a row until \intbl, \row, \trowd or a second reset. The saved
    // position and state fields hold the rewind point.
    bool m_lookingAhead = false;
    qsizetype m_lookStart = 0;
    ParseState m_lookState;
};

} // namespace

// With page set, the converted lines are wrapped in fixed page head and body lines. The input
// lines are joined with no separator, so a word split across two lines is read as one.
void rtf2html(const QStringList &rtf, QStringList &html, bool page, const QStringList &options)
{
    if (page) {
        html << QStringLiteral("<HTML>") << QStringLiteral("<TITLE>") << QStringLiteral("</TITLE>")
             << QStringLiteral("</HEAD>")
             << QStringLiteral(
                    "<BODY TEXT=\"#000000\" BGCOLOR=\"#FFFFFF\" LINK=\"#3333FF\" VLINK=\"#999999\" "
                    "ALINK=\"#FF0000\">");
    }
    Converter(options).run(rtf.join(QString()), html);
    if (page)
        html << QStringLiteral("</BODY>") << QStringLiteral("</HTML>");
}
