/*
 * Rewrites the application's SQL into SQLite's dialect by tokenizing the text once and then
 * changing only each token's output text. The constructor tokenizes and pairs parentheses.
 * translate runs four passes in a fixed order (table names, literals and parameters, LIKE, then
 * SUBSTRING and TRIM) and joins every token's out. The passes address tokens by their place among
 * the significant tokens, so spaces and comments never break a pattern. A rewrite can blank a
 * range of tokens and put its replacement in the first of them. The result also carries the
 * parameter names and, for each table named by a file path, an alias to attach it under.
 */
#include "platform/db/SqlDialect.h"

#include "platform/db/EDatabaseError.h"
#include "platform/db/SqlDates.h"

#include <algorithm>
#include <vector>

namespace {

// One lexical piece of the statement. The passes write only out, so later passes still match on
// the text and type as written.
struct SqlToken
{
    enum class Type { Space, Word, Number, SingleQuoted, DoubleQuoted, Bracketed, Parameter, Symbol };
    Type type = Type::Space;
    QString text;  // as written
    QString value; // the content of a quoted token, the name of a parameter
    QString out;   // what the translation writes
    // Index in the statement of the token's first character; fail reports it counted from 1.
    int position = 0;
};

using Type = SqlToken::Type;

// Words after a table that end the table list or start a clause, so they are never taken as an alias.
const QStringList clauseWords = { "WHERE", "ORDER", "GROUP", "HAVING", "UNION", "EXCEPT", "INTERSECT", "JOIN",
    "INNER", "LEFT", "RIGHT", "FULL", "OUTER", "CROSS", "NATURAL", "ON", "USING", "SET", "VALUES", "LIMIT",
    "SELECT", "FROM", "WINDOW", "RETURNING", "DEFAULT", "AND", "OR", "NOT", "IS", "NULL", "LIKE", "IN" };

// Decides when a double-quoted token after an operator stands for a string rather than a name.
const QStringList comparisonSymbols = { "=", "==", "<>", "!=", "<", ">", "<=", ">=" };

// x LIKE p keeps its case-sensitive meaning as x GLOB p', p' being p with the GLOB characters escaped and
// the LIKE wildcards turned into GLOB's.
const QString likeToGlobPrefix = QStringLiteral("replace(replace(replace(replace(replace(");
// The GLOB characters are escaped first, so the * and ? that the wildcards become later are left
// alone: 'a%_' ends as 'a*?', and 'x*' as 'x[*]'.
const QString likeToGlobSuffix
    = QStringLiteral(", '[', '[[]'), '*', '[*]'), '?', '[?]'), '%', '*'), '_', '?')");

// SQLite's parser keeps a stack of 100 entries and each open parenthesis takes one of them, so no deeper
// statement can run; refusing it first also keeps the translation's cost in proportion to the text.
constexpr int maximumNesting = 100;

// The constructor does the lexing and throws EDatabaseError on an unterminated string, name or
// comment, or on too deep a nesting; translate then applies the rewrites to out.
class SqlTranslator
{
public:
    explicit SqlTranslator(const QString &sql)
        : m_sql(sql)
    {
        tokenize();
        matchParentheses();
    }

    TranslatedSql translate()
    {
        // Literals come before LIKE because they assign out outright, while rewriteLike only wraps
        // what is there. Functions come last, so that TRIM is rebuilt from already translated
        // text.
        rewriteTableNames();
        rewriteLiteralsAndParameters();
        rewriteLike();
        rewriteFunctions();
        TranslatedSql result;
        for (const SqlToken &token : m_tokens)
            result.sql += token.out;
        result.sql = result.sql.trimmed();
        // One trailing semicolon is dropped: "SELECT 1 ;" becomes "SELECT 1".
        if (result.sql.endsWith(u';'))
            result.sql = result.sql.chopped(1).trimmed();
        result.parameterNames = m_parameterNames;
        result.attachments = m_attachments;
        return result;
    }

private:
    [[noreturn]] void fail(const QString &what, int position) const
    {
        throw EDatabaseError(
            QStringLiteral("SQL \"%1\": %2 at position %3").arg(m_sql, what).arg(position + 1));
    }

    void tokenize()
    {
        const int n = m_sql.size();
        int i = 0;
        while (i < n) {
            SqlToken token;
            token.position = i;
            const QChar c = m_sql.at(i);
            const QChar next = i + 1 < n ? m_sql.at(i + 1) : QChar();
            int end = i + 1;
            if (c.isSpace()) {
                while (end < n && m_sql.at(end).isSpace())
                    ++end;
            } else if (c == u'-' && next == u'-') {
                end = m_sql.indexOf(u'\n', i);
                end = end < 0 ? n : end;
            } else if (c == u'/' && next == u'*') {
                end = m_sql.indexOf(QStringLiteral("*/"), i + 2);
                if (end < 0)
                    fail(QStringLiteral("unterminated comment"), i);
                end += 2;
            } else if (c == u'\'' || c == u'"' || c == u'[') {
                token.type
                    = c == u'\'' ? Type::SingleQuoted : (c == u'"' ? Type::DoubleQuoted : Type::Bracketed);
                end = readQuoted(i, c == u'[' ? QChar(u']') : c, &token.value);
            } else if (c.isLetter() || c == u'_') {
                token.type = Type::Word;
                while (end < n
                    && (m_sql.at(end).isLetterOrNumber() || m_sql.at(end) == u'_' || m_sql.at(end) == u'$'))
                    ++end;
            } else if (c.isDigit() || (c == u'.' && next.isDigit())) {
                // Letters and dots are taken in too, so 1.5e3 and 0x1F each stay one token.
                token.type = Type::Number;
                while (end < n && (m_sql.at(end).isLetterOrNumber() || m_sql.at(end) == u'.'))
                    ++end;
            } else if (c == u':' && (next.isLetter() || next == u'_')) {
                token.type = Type::Parameter;
                while (end < n && (m_sql.at(end).isLetterOrNumber() || m_sql.at(end) == u'_'))
                    ++end;
                token.value = m_sql.mid(i + 1, end - i - 1);
            } else {
                token.type = Type::Symbol;
                // These two-character operators stay one symbol; every other character is a symbol
                // of its own.
                static const QStringList pairs = { "<>", "<=", ">=", "!=", "||", "==" };
                if (pairs.contains(m_sql.mid(i, 2)))
                    end = i + 2;
            }
            token.text = m_sql.mid(i, end - i);
            token.out = token.text;
            if (token.type != Type::Space)
                m_significant.push_back(int(m_tokens.size()));
            m_tokens.push_back(token);
            i = end;
        }
    }

    // Pairs each "(" with its ")" in one pass, so that finding a group's end costs nothing later.
    void matchParentheses()
    {
        // An unmatched "(" keeps -1 and an unmatched ")" is ignored; the passes that look for a
        // group's end skip a group without one.
        m_closing.assign(m_significant.size(), -1);
        std::vector<int> open;
        for (int k = 0; k < count(); ++k) {
            if (isSymbol(k, "(")) {
                // A 101st open parenthesis is refused while 100 are still open.
                if (int(open.size()) == maximumNesting)
                    fail(QStringLiteral("parentheses nested deeper than %1 levels").arg(maximumNesting),
                        at(k).position);
                open.push_back(k);
            } else if (isSymbol(k, ")") && !open.empty()) {
                m_closing[open.back()] = k;
                open.pop_back();
            }
        }
    }

    int readQuoted(int start, QChar close, QString *value) const
    {
        // Quotes are escaped by doubling ('it''s' gives it's), but a bracketed name ends at its
        // first "]".
        const bool doubledEscapes = close != u']';
        int i = start + 1;
        while (i < m_sql.size()) {
            if (m_sql.at(i) == close) {
                if (doubledEscapes && i + 1 < m_sql.size() && m_sql.at(i + 1) == close) {
                    value->append(close);
                    i += 2;
                    continue;
                }
                return i + 1;
            }
            value->append(m_sql.at(i++));
        }
        fail(close == u'\'' ? QStringLiteral("unterminated string")
                            : QStringLiteral("unterminated quoted name"),
            start);
    }

    // Access by position among the significant tokens (spaces and comments left out).
    int count() const { return int(m_significant.size()); }
    SqlToken &at(int k) { return m_tokens[m_significant[k]]; }
    const SqlToken &at(int k) const { return m_tokens[m_significant[k]]; }
    bool isWord(int k, const char *word) const
    {
        // Keywords compare case-insensitively, and an index out of range is simply not a match, so
        // callers can test k - 1 or k + 2 freely.
        return k >= 0 && k < count() && at(k).type == Type::Word
            && at(k).text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    bool isSymbol(int k, const char *symbol) const
    {
        return k >= 0 && k < count() && at(k).type == Type::Symbol && at(k).text == QLatin1String(symbol);
    }
    bool isClauseWord(int k) const
    {
        return k < count() && at(k).type == Type::Word
            && clauseWords.contains(at(k).text, Qt::CaseInsensitive);
    }
    // A name is a word that does not start a clause, or a quoted or bracketed name.
    bool isName(int k) const
    {
        return k >= 0 && k < count()
            && ((at(k).type == Type::Word && !isClauseWord(k)) || at(k).type == Type::DoubleQuoted
                || at(k).type == Type::Bracketed);
    }
    // Two significant tokens written without anything between them.
    bool adjacent(int k) const { return m_significant[k + 1] == m_significant[k] + 1; }

    int closingParen(int open) const { return m_closing[open]; }

    // The words at the top level of a parenthesised group; inner groups are stepped over whole.
    int findWordInside(int open, int close, const char *word) const
    {
        // A nested group is stepped over whole, so in SUBSTRING(x FROM (SELECT a FROM t) FOR 2)
        // only the outer FROM is found.
        for (int k = open + 1; k < close; ++k) {
            if (isSymbol(k, "(") && closingParen(k) >= 0)
                k = closingParen(k);
            else if (isWord(k, word))
                return k;
        }
        return -1;
    }

    // The translated text of the significant tokens first..last, with what lies between them.
    QString outText(int first, int last) const
    {
        // Spaces between the tokens are included, then trimmed from both ends.
        QString text;
        for (int t = m_significant[first]; t <= m_significant[last]; ++t)
            text += m_tokens[t].out;
        return text.trimmed();
    }

    // Replaces the significant tokens first..last by one text.
    void replaceRange(int first, int last, const QString &text)
    {
        // Blanks every token in the range, spaces and comments included, so the text appears once,
        // at the first token.
        for (int t = m_significant[first]; t <= m_significant[last]; ++t)
            m_tokens[t].out.clear();
        at(first).out = text;
    }

    void clearSpaceBefore(int k)
    {
        // Blanks the space before a keyword being turned into a comma, so that "x FROM 2" reads
        // "x, 2".
        const int t = m_significant[k] - 1;
        if (t >= 0 && m_tokens[t].type == Type::Space)
            m_tokens[t].out.clear();
    }

    // --- table names -----------------------------------------------------------------------------

    void rewriteTableNames()
    {
        // Per parenthesis level: whether a SELECT or DELETE was seen there, so that its FROM lists
        // tables (and the FROM of SUBSTRING or TRIM does not).
        std::vector<bool> statementLevel { false };
        // A FROM is taken for a table list only on a level where a SELECT or DELETE came first.
        for (int k = 0; k < count(); ++k) {
            if (isSymbol(k, "(")) {
                statementLevel.push_back(false);
            } else if (isSymbol(k, ")")) {
                // An extra ")" never removes the outermost level.
                if (statementLevel.size() > 1)
                    statementLevel.pop_back();
            } else if (isWord(k, "SELECT") || isWord(k, "DELETE")) {
                statementLevel.back() = true;
            } else if (isWord(k, "FROM") && statementLevel.back()) {
                // Jumps to the end of the table list; the - 1 makes up for the loop's ++k.
                k = rewriteTableList(k + 1) - 1;
            } else if (isWord(k, "JOIN") || (k == 0 && isWord(k, "UPDATE"))) {
                k = skipAlias(rewriteTable(k + 1)) - 1;
            } else if (isWord(k, "INTO")) {
                // A word followed by "(" is otherwise taken for a function call; after INTO it is
                // the table, with its column list following.
                k = rewriteTable(k + 1, true) - 1; // a column list may follow
            } else if (at(k).type == Type::DoubleQuoted && isSymbol(k + 1, ".")
                && at(k).value.contains(u'.')) {
                // A quoted qualifier with a dot keeps only the bare table name: "Orders.DB".ID
                // becomes "orders".ID.
                at(k).out
                    = SqlDialect::quoteIdentifier(SqlDialect::bareTableName(at(k).value)); // "being.DB".ID
            }
        }
    }

    int rewriteTableList(int k)
    {
        while (true) {
            // Stops when no table stands at k, or when no comma follows an entry and its alias:
            // "FROM a x, b WHERE" rewrites a and b and returns at WHERE.
            const int afterTable = rewriteTable(k);
            if (afterTable == k)
                return k;
            k = skipAlias(afterTable);
            if (!isSymbol(k, ","))
                return k;
            ++k;
        }
    }

    // Rewrites the table reference at k; returns the position after it (k when there is none).
    int rewriteTable(int k, bool columnListFollows = false)
    {
        if (k >= count())
            return k;
        SqlToken &token = at(k);
        if (token.type == Type::DoubleQuoted) {
            // A name with a path separator is read from an attached file; its table is written
            // with that file's alias as the schema, as in "attached1"."orders".
            if (token.value.contains(u'/') || token.value.contains(u'\\'))
                token.out = SqlDialect::quoteIdentifier(aliasFor(token.value)) + u'.'
                    + SqlDialect::quoteIdentifier(SqlDialect::bareTableName(token.value));
            else
                token.out = SqlDialect::quoteIdentifier(SqlDialect::bareTableName(token.value));
            return k + 1;
        }
        // A keyword, or a name before "(", is no table; returning k tells the caller that none was
        // found.
        if (token.type != Type::Word || isClauseWord(k) || (isSymbol(k + 1, "(") && !columnListFollows))
            return k;
        // A bare name with its extension: Knowledge.db
        if (isSymbol(k + 1, ".") && isWord(k + 2, "db") && adjacent(k) && adjacent(k + 1)) {
            at(k + 1).out.clear();
            at(k + 2).out.clear();
            token.out = SqlDialect::quoteIdentifier(SqlDialect::bareTableName(token.text));
            return k + 3;
        }
        if (isSymbol(k + 1, "."))
            return k + 1; // schema-qualified: left as written
        token.out = SqlDialect::quoteIdentifier(SqlDialect::bareTableName(token.text));
        return k + 1;
    }

    int skipAlias(int k)
    {
        // "AS x" skips both words; a bare name that does not start a clause is an alias as well.
        if (isWord(k, "AS"))
            return k + 2;
        return isName(k) ? k + 1 : k;
    }

    QString aliasFor(const QString &path)
    {
        // The same path always gets the same alias; new aliases are numbered in the order their
        // paths first appear.
        for (const SqlAttachment &attachment : m_attachments)
            if (attachment.filePath == path)
                return attachment.alias;
        m_attachments.append({ QStringLiteral("attached%1").arg(m_attachments.size() + 1), path });
        return m_attachments.last().alias;
    }

    // --- literals, parameters, blank comparisons --------------------------------------------------

    void rewriteLiteralsAndParameters()
    {
        bool inAssignments = false; // between SET and WHERE an "=" assigns
        for (int k = 0; k < count(); ++k) {
            SqlToken &token = at(k);
            if (isWord(k, "SET"))
                inAssignments = true;
            else if (isWord(k, "WHERE"))
                inAssignments = false;

            if (token.type == Type::Parameter) {
                // Repeated names, compared case-insensitively, take the spelling of their first
                // use and are listed once: ":Id ... :ID" gives ":Id" twice and one name.
                addParameter(token);
            } else if ((isWord(k, "TRUE") || isWord(k, "FALSE")) && !isSymbol(k - 1, ".")
                && !isSymbol(k + 1, "(")) {
                token.out = isWord(k, "TRUE") ? QStringLiteral("1") : QStringLiteral("0");
            } else if (token.type == Type::DoubleQuoted && followsComparison(k) && !isSymbol(k + 1, ".")) {
                token.out = stringLiteral(token.value);
            } else if (isDateWord(k) && k + 1 < count() && at(k + 1).type == Type::SingleQuoted) {
                replaceRange(k, k + 1, dayNumber(k + 1));
            } else if (isWord(k, "CAST") && isSymbol(k + 1, "(") && k + 5 < count()
                && at(k + 2).type == Type::SingleQuoted && isWord(k + 3, "AS") && isDateWord(k + 4)
                && isSymbol(k + 5, ")")) {
                replaceRange(k, k + 5, dayNumber(k + 2));
            }
            // In SET, the "=" before '' assigns a value, so the blank is not widened into a null
            // test there.
            if (!inAssignments && isBlankString(k) && isSymbol(k - 1, "="))
                alsoFindNull(k - 1);
        }
    }

    void addParameter(SqlToken &token)
    {
        for (const QString &name : std::as_const(m_parameterNames))
            if (name.compare(token.value, Qt::CaseInsensitive) == 0) {
                // The token is rewritten with the first spelling, so that the statement binds a
                // single parameter.
                token.out = u':' + name;
                return;
            }
        m_parameterNames.append(token.value);
    }

    bool followsComparison(int k) const
    {
        if (k == 0)
            return false;
        const SqlToken &previous = at(k - 1);
        return (previous.type == Type::Symbol && comparisonSymbols.contains(previous.text))
            || isWord(k - 1, "LIKE");
    }

    static QString stringLiteral(const QString &value)
    {
        // Embedded quotes are doubled: it's gives 'it''s'.
        return u'\'' + QString(value).replace(u'\'', QStringLiteral("''")) + u'\'';
    }

    bool isDateWord(int k) const { return isWord(k, "DATE") || isWord(k, "TIME") || isWord(k, "TIMESTAMP"); }

    QString dayNumber(int literal) const
    {
        const std::optional<double> days = SqlDates::parseDays(at(literal).value);
        if (!days)
            fail(QStringLiteral("invalid date '%1'").arg(at(literal).value), at(literal).position);
        // 17 significant digits write the double so that it reads back exactly.
        return QString::number(*days, 'g', 17);
    }

    bool isBlankString(int k) const
    {
        return k < count() && (at(k).type == Type::SingleQuoted || at(k).type == Type::DoubleQuoted)
            && at(k).value.isEmpty();
    }

    // field = '' -> (field = '' OR field IS NULL): the original tables stored blank texts as null.
    void alsoFindNull(int equals)
    {
        int first = equals - 1;
        // The left side must be a name; a qualified one such as t.a is taken whole.
        if (!isName(first))
            return;
        while (isSymbol(first - 1, ".") && isName(first - 2))
            first -= 2;
        // Only a comparison standing alone as a condition: next to an operator that binds tighter
        // (a || b = '') the parentheses would change what is compared.
        if (!standsAlone(first - 1, equals + 2))
            return;
        // The field text is read before "(" is prepended, so that it does not carry the
        // parenthesis.
        const QString field = outText(first, equals - 1);
        at(first).out.prepend(u'(');
        // The blank token becomes the rest of the condition: WHERE t.name = '' AND x reads WHERE
        // (t.name = '' OR t.name IS NULL) AND x.
        at(equals + 1).out
            = stringLiteral(QString()) + QStringLiteral(" OR ") + field + QStringLiteral(" IS NULL)");
    }

    bool standsAlone(int before, int after) const
    {
        static const char *const openers[] = { "WHERE", "AND", "OR", "NOT", "ON", "WHEN", "HAVING" };
        static const char *const closers[]
            = { "AND", "OR", "THEN", "ORDER", "GROUP", "LIMIT", "UNION", "EXCEPT", "INTERSECT" };
        // The start or the end of the statement also counts as a boundary.
        const bool openOk = before < 0 || isSymbol(before, "(")
            || std::any_of(
                std::begin(openers), std::end(openers), [&](const char *w) { return isWord(before, w); });
        const bool closeOk = after >= count() || isSymbol(after, ")") || isSymbol(after, ";")
            || std::any_of(
                std::begin(closers), std::end(closers), [&](const char *w) { return isWord(after, w); });
        return openOk && closeOk;
    }

    // --- LIKE ----------------------------------------------------------------------------------------

    void rewriteLike()
    {
        for (int k = 0; k < count(); ++k) {
            if (!isWord(k, "LIKE"))
                continue;
            const int first = k + 1;
            // The pattern must be a simple operand: a literal, a parameter, a number, a possibly
            // qualified name, or a parenthesised group.
            int last = operandEnd(first);
            // A pattern built with || is converted as a whole.
            while (last >= 0 && isSymbol(last + 1, "||"))
                last = operandEnd(last + 2);
            // A pattern that is no simple operand, one with an ESCAPE clause, or one followed by a
            // tighter operator keeps its LIKE.
            if (last < 0 || isWord(last + 1, "ESCAPE") || bindsTighterThanLike(last + 1))
                continue;
            // name LIKE 'A%' becomes name GLOB replace(...('A%', ...)), so the comparison stays
            // case-sensitive.
            at(k).out = QStringLiteral("GLOB");
            at(first).out.prepend(likeToGlobPrefix);
            at(last).out.append(likeToGlobSuffix);
        }
    }

    // An operator after the pattern that would take part of it: the LIKE is then left as written.
    bool bindsTighterThanLike(int k) const
    {
        static const QStringList operators = { "*", "/", "%", "+", "-", "&", "|", "<<", ">>" };
        return (k < count() && at(k).type == Type::Symbol && operators.contains(at(k).text))
            || isWord(k, "COLLATE");
    }

    // The last token of the simple operand starting at k, or -1 when it is not one.
    int operandEnd(int k) const
    {
        if (k >= count())
            return -1;
        // A group ends at its matching ")", or gives -1 when it has none.
        if (isSymbol(k, "("))
            return closingParen(k);
        switch (at(k).type) {
        case Type::SingleQuoted:
        case Type::Parameter:
        case Type::Number:
            return k;
        case Type::Word:
        case Type::DoubleQuoted:
        case Type::Bracketed:
            if (isClauseWord(k))
                return -1;
            // Walks over qualifiers, so t.col is one operand.
            while (isSymbol(k + 1, ".") && isName(k + 2))
                k += 2;
            return k;
        default:
            return -1;
        }
    }

    // --- SUBSTRING and TRIM -------------------------------------------------------------------------

    void rewriteFunctions()
    {
        // Innermost first, so that an outer call is rebuilt from its arguments' translations.
        for (int k = count() - 2; k >= 0; --k) {
            // The scan starts at count() - 2 because a function name needs a "(" after it.
            if (!isSymbol(k + 1, "("))
                continue;
            const int close = closingParen(k + 1);
            if (close < 0)
                continue;
            if (isWord(k, "SUBSTRING"))
                rewriteSubstring(k, close);
            else if (isWord(k, "TRIM"))
                rewriteTrim(k, close);
        }
    }

    void rewriteSubstring(int k, int close)
    {
        const int from = findWordInside(k + 1, close, "FROM");
        // Without FROM, SUBSTRING is left as written; SUBSTRING(name FROM 2 FOR 3) becomes
        // substr(name, 2, 3).
        if (from < 0)
            return;
        at(k).out = QStringLiteral("substr");
        for (const int separator : { from, findWordInside(k + 1, close, "FOR") }) {
            if (separator < 0)
                continue;
            clearSpaceBefore(separator);
            at(separator).out = QStringLiteral(",");
        }
    }

    void rewriteTrim(int k, int close)
    {
        const int from = findWordInside(k + 1, close, "FROM");
        // Without FROM, or with nothing after it, TRIM stays as written.
        if (from < 0 || from + 1 >= close)
            return;
        QString function = QStringLiteral("trim");
        // When a LEADING, TRAILING or BOTH word is present, the characters to trim start after it.
        int charactersStart = k + 2;
        if (isWord(k + 2, "LEADING") || isWord(k + 2, "TRAILING") || isWord(k + 2, "BOTH")) {
            function = isWord(k + 2, "LEADING")
                ? QStringLiteral("ltrim")
                : (isWord(k + 2, "TRAILING") ? QStringLiteral("rtrim") : function);
            ++charactersStart;
        }
        // The text after FROM is the first argument, and the characters, when given, come second:
        // TRIM(LEADING 'x' FROM name) gives ltrim(name, 'x').
        QString text = function + u'(' + outText(from + 1, close - 1);
        if (charactersStart < from)
            text += QStringLiteral(", ") + outText(charactersStart, from - 1);
        // The whole call, from the function name to its ")", is replaced.
        replaceRange(k, close, text + u')');
    }

    QString m_sql;
    std::vector<SqlToken> m_tokens;
    std::vector<int> m_significant; // indices of the tokens that are not spaces or comments
    std::vector<int> m_closing;     // per significant "(", the significant ")" closing it, else -1
    // Names in the order of their first use, one for each case-insensitive spelling.
    QStringList m_parameterNames;
    // One entry for each distinct path, each with its own alias.
    QList<SqlAttachment> m_attachments;
};

} // namespace

namespace SqlDialect {

TranslatedSql translate(const QString &localSql)
{
    return SqlTranslator(localSql).translate();
}

// Embedded double quotes are doubled: a"b gives "a""b".
QString quoteIdentifier(const QString &name)
{
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

QString bareTableName(const QString &tableName)
{
    // On views of the name: asked for every table write counter a script reads, many times a second.
    QStringView name = QStringView(tableName).trimmed();
    // With no separator lastIndexOf gives -1, and + 1 keeps the whole name; " dir/Orders.Db "
    // gives "orders".
    name = name.mid(qMax(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\')) + 1);
    // The name ends at its first dot, so "a.b.db" gives "a".
    const qsizetype dot = name.indexOf(u'.');
    return name.left(dot >= 0 ? dot : name.size()).trimmed().toString().toLower();
}

} // namespace SqlDialect
