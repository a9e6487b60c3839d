/*
 * Parses filter text once into a tree and evaluates that tree against each row. FilterParser
 * splits the whole text into tokens in its constructor, then descends by precedence (OR over AND
 * over NOT over single conditions) to build chain, negation and leaf nodes, collecting field names
 * as it meets them. Literals become FilterValues at parse time with their number, logical and day
 * conversions cached. Field operands are read through the ValueOf callback on every evaluation and
 * converted afresh. FilterExpression keeps the root and the name list behind shared pointers to
 * const, so copies share one tree.
 */
#include "platform/db/FilterExpression.h"

#include "platform/db/DayCount.h"
#include "platform/db/EDatabaseError.h"
#include "platform/db/SqlDates.h"

#include <QDate>
#include <QDateTime>
#include <optional>
#include <vector>

namespace {

// The text is trimmed first, so " 10 " gives 10; text that is not wholly a number gives no value.
std::optional<double> parseNumber(const QString &text)
{
    bool ok = false;
    const double number = text.trimmed().toDouble(&ok);
    return ok ? std::optional<double>(number) : std::nullopt;
}

// Matching ignores case after trimming, so "Yes" is true and "N" is false; any other word gives no
// value rather than false.
std::optional<bool> parseBoolean(const QString &text)
{
    static const QStringList yes = { "true", "t", "yes", "y", "1" };
    static const QStringList no = { "false", "f", "no", "n", "0" };
    const QString word = text.trimmed();
    if (yes.contains(word, Qt::CaseInsensitive))
        return true;
    if (no.contains(word, Qt::CaseInsensitive))
        return false;
    return std::nullopt;
}

using SqlDates::parseDays;

// One side of a comparison. Literals carry their conversions, worked out once at parse time.
struct FilterValue
{
    enum class Kind { Null, Boolean, Number, Text, DateTime };
    Kind kind = Kind::Null;
    bool boolean = false;
    double number = 0; // numbers, and date-times as days
    QString text;
    bool partial = false; // a text literal that compares its prefix
    bool conversionsKnown = false;
    std::optional<double> textAsNumber;
    std::optional<bool> textAsBoolean;
    std::optional<double> textAsDays;

    // The listed integer and floating types become numbers, and dates and date-times become day
    // counts; any other type is read as text. Conversions of a field's text are not cached here,
    // so asNumber and the others parse it on every call.
    static FilterValue fromVariant(const QVariant &variant)
    {
        FilterValue value;
        if (!variant.isValid() || variant.isNull())
            return value;
        switch (variant.typeId()) {
        case QMetaType::Bool:
            value.kind = Kind::Boolean;
            value.boolean = variant.toBool();
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::Double:
        case QMetaType::Float:
            value.kind = Kind::Number;
            value.number = variant.toDouble();
            break;
        case QMetaType::QDate:
            value.kind = Kind::DateTime;
            value.number = DayCount::fromDate(variant.toDate());
            break;
        case QMetaType::QDateTime:
            value.kind = Kind::DateTime;
            value.number = DayCount::fromDateTime(variant.toDateTime());
            break;
        default:
            value.text = variant.toString();
            // The original tables kept a blank text as null.
            if (!value.text.isEmpty())
                value.kind = Kind::Text;
            break;
        }
        return value;
    }

    // With partial compares allowed, 'Sw*' becomes the text "Sw" marked partial; with them off,
    // the star stays part of the text. Conversions are worked out after the star is removed.
    static FilterValue textLiteral(const QString &text, bool partialAllowed)
    {
        FilterValue value;
        value.text = text;
        if (text.isEmpty())
            return value; // a blank literal stands for null
        value.kind = Kind::Text;
        value.partial = partialAllowed && text.endsWith(u'*');
        if (value.partial)
            value.text.chop(1);
        value.learnConversions();
        return value;
    }

    // Runs once per literal, so comparisons repeated row after row read the cached results instead
    // of parsing again.
    void learnConversions()
    {
        textAsNumber = parseNumber(text);
        textAsBoolean = parseBoolean(text);
        textAsDays = parseDays(text);
        conversionsKnown = true;
    }

    // The text a partial compare looks at.
    QString textForm() const
    {
        switch (kind) {
        case Kind::Boolean:
            return boolean ? QStringLiteral("True") : QStringLiteral("False");
        case Kind::Number:
        case Kind::DateTime:
            // Fifteen significant digits print whole numbers in full, so a number field holding
            // 1234 matches the partial literal '12*'.
            return QString::number(number, 'g', 15);
        default:
            return text;
        }
    }

    // The two differ only for text, which goes through parseNumber or parseDays, or through their
    // cached results for a literal.
    std::optional<double> asNumber() const { return asReal(textAsNumber, parseNumber); }
    std::optional<double> asDays() const { return asReal(textAsDays, parseDays); }

    // A number is true when it is non-zero, so 0 is false and 5 is true; date-times and nulls have
    // no logical value.
    std::optional<bool> asBoolean() const
    {
        switch (kind) {
        case Kind::Boolean:
            return boolean;
        case Kind::Number:
            return number != 0;
        case Kind::Text:
            return conversionsKnown ? textAsBoolean : parseBoolean(text);
        default:
            return std::nullopt;
        }
    }

private:
    // Numbers and date-times as they are, a text through its conversion.
    std::optional<double> asReal(
        const std::optional<double> &known, std::optional<double> (*parse)(const QString &)) const
    {
        if (kind == Kind::Number || kind == Kind::DateTime)
            return number;
        if (kind == Kind::Text)
            return conversionsKnown ? known : parse(text);
        return std::nullopt;
    }
};

// Uses only operator< and gives -1, 0 or 1; it gives no order when either side has no value.
template<typename T> std::optional<int> order(const std::optional<T> &a, const std::optional<T> &b)
{
    if (!a || !b)
        return std::nullopt;
    return *a < *b ? -1 : (*b < *a ? 1 : 0);
}

// The order of two non-null values, or none when they cannot be compared.
std::optional<int> compareValues(const FilterValue &a, const FilterValue &b, Qt::CaseSensitivity cs)
{
    using Kind = FilterValue::Kind;
    // The strongest kind decides how both sides are converted: logical first, then date-time, then
    // number, then text. For example, a text "10" against the number 9 compares 10 with 9 and
    // gives 1.
    if (a.kind == Kind::Boolean || b.kind == Kind::Boolean)
        return order(a.asBoolean(), b.asBoolean());
    if (a.kind == Kind::DateTime || b.kind == Kind::DateTime)
        return order(a.asDays(), b.asDays());
    if (a.kind == Kind::Number || b.kind == Kind::Number) {
        const std::optional<int> numeric = order(a.asNumber(), b.asNumber());
        // A logical kept as 0/1 against a text such as 'T'.
        return numeric ? numeric : order(a.asBoolean(), b.asBoolean());
    }
    // Two texts compare as strings with the filter's case sensitivity, so "10" sorts before "9"
    // here.
    const int c = QString::compare(a.text, b.text, cs);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

enum class ComparisonOperator { Equal, NotEqual, Less, Greater, LessOrEqual, GreaterOrEqual };

bool holds(ComparisonOperator op, std::optional<int> order)
{
    if (!order)
        return op == ComparisonOperator::NotEqual; // values of unrelated kinds are simply unequal
    switch (op) {
    case ComparisonOperator::Equal:
        return *order == 0;
    case ComparisonOperator::NotEqual:
        return *order != 0;
    case ComparisonOperator::Less:
        return *order < 0;
    case ComparisonOperator::Greater:
        return *order > 0;
    case ComparisonOperator::LessOrEqual:
        return *order <= 0;
    case ComparisonOperator::GreaterOrEqual:
        return *order >= 0;
    }
    return false;
}

// One side of a condition: either a field, read by name for each row, or a literal fixed at parse
// time.
struct Operand
{
    bool isField = false;
    QString fieldName;
    FilterValue literal;

    // A literal is handed out as it is; a field's value is read into storage.
    const FilterValue &valueIn(const FilterExpression::ValueOf &valueOf, FilterValue &storage) const
    {
        // The returned reference may point into storage, so storage must live as long as the
        // reference is used; callers declare it in the same scope.
        if (!isField)
            return literal;
        storage = FilterValue::fromVariant(valueOf(fieldName));
        return storage;
    }
};

} // namespace

// Defined outside the anonymous namespace because the header declares FilterNode and holds it
// through a shared_ptr.
struct FilterNode
{
    virtual ~FilterNode() = default;
    virtual bool evaluate(const FilterExpression::ValueOf &valueOf) const = 0;
};

namespace {

using NodePtr = std::unique_ptr<FilterNode>;

// A chain "a AND b AND c" is one node with its operands side by side, so that a long chain costs no
// stack depth when it is evaluated or destroyed.
struct AndNode : FilterNode
{
    // A chain node always holds at least two operands, because parseChain creates one only when
    // the keyword follows the first operand. Evaluation stops at the first false operand, so later
    // operands never read their fields.
    std::vector<NodePtr> operands;
    bool evaluate(const FilterExpression::ValueOf &valueOf) const override
    {
        for (const NodePtr &operand : operands)
            if (!operand->evaluate(valueOf))
                return false;
        return true;
    }
};

struct OrNode : FilterNode
{
    std::vector<NodePtr> operands;
    // Stops at the first true operand.
    bool evaluate(const FilterExpression::ValueOf &valueOf) const override
    {
        for (const NodePtr &operand : operands)
            if (operand->evaluate(valueOf))
                return true;
        return false;
    }
};

// Each nested NOT adds one node and one level of recursion, both bounded by maximumNesting in the
// parser.
struct NotNode : FilterNode
{
    NodePtr operand;
    bool evaluate(const FilterExpression::ValueOf &valueOf) const override
    {
        return !operand->evaluate(valueOf);
    }
};

struct ComparisonNode : FilterNode
{
    Operand left, right;
    ComparisonOperator op = ComparisonOperator::Equal;
    Qt::CaseSensitivity cs = Qt::CaseSensitive;

    bool evaluate(const FilterExpression::ValueOf &valueOf) const override
    {
        FilterValue leftStorage, rightStorage;
        const FilterValue &a = left.valueIn(valueOf, leftStorage);
        const FilterValue &b = right.valueIn(valueOf, rightStorage);
        const bool aNull = a.kind == FilterValue::Kind::Null;
        const bool bNull = b.kind == FilterValue::Kind::Null;
        if (aNull || bNull) {
            // Only a blank literal compares with null: "= ''" asks for null, "<> ''" for a value.
            const bool blankLiteral = (aNull && !left.isField) || (bNull && !right.isField);
            // A null field against any non-blank value fails every operator, including <>.
            if (!blankLiteral)
                return false;
            if (op == ComparisonOperator::Equal)
                return aNull && bNull;
            if (op == ComparisonOperator::NotEqual)
                return aNull != bNull;
            return false;
        }
        // Only the right side's partial flag counts, and only for = and <>. With the other
        // operators, the literal compares without its star in the ordinary way. For example,
        // [Name] = 'Sw*' matches "Sword", and also "sword" when the filter ignores case.
        if (b.partial && (op == ComparisonOperator::Equal || op == ComparisonOperator::NotEqual)) {
            // Comparing through the text form lets number and logical fields match a prefix as
            // well.
            const QString text = a.textForm();
            const bool prefixMatches = text.startsWith(b.text, cs);
            return op == ComparisonOperator::Equal ? prefixMatches : !prefixMatches;
        }
        return holds(op, compareValues(a, b, cs));
    }
};

// The test looks at the kind after conversion, so a blank text field is null here, because
// fromVariant leaves it with the Null kind.
struct NullTestNode : FilterNode
{
    Operand operand;
    bool negated = false;
    bool evaluate(const FilterExpression::ValueOf &valueOf) const override
    {
        FilterValue storage;
        return (operand.valueIn(valueOf, storage).kind == FilterValue::Kind::Null) != negated;
    }
};

// A bare logical field (or true/false) as a condition.
struct TruthNode : FilterNode
{
    Operand operand;
    bool evaluate(const FilterExpression::ValueOf &valueOf) const override
    {
        FilterValue storage;
        // A field with no logical value, such as null or the text "maybe", makes the row fail.
        return operand.valueIn(valueOf, storage).asBoolean().value_or(false);
    }
};

struct Token
{
    enum class Type {
        End,
        Word,
        Bracketed,
        SingleQuoted,
        DoubleQuoted,
        Number,
        Operator,
        LeftParen,
        RightParen,
        Minus
    };
    Type type = Type::End;
    QString text;
    int position = 0; // 1-based, for messages
};

// A parser serves one parse. Its constructor throws EDatabaseError for malformed tokens, and parse
// throws it for malformed grammar.
class FilterParser
{
public:
    FilterParser(const QString &text, bool caseInsensitive, bool noPartialCompare)
        : m_text(text)
        , m_cs(caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive)
        , m_partialAllowed(!noPartialCompare)
    {
        tokenize();
    }

    NodePtr parse()
    {
        NodePtr root = parseOr();
        // The whole token list must be used up, so "A = 1 B" fails at B.
        if (current().type != Token::Type::End)
            fail(QStringLiteral("unexpected \"%1\"").arg(current().text), current().position);
        return root;
    }

    QStringList fieldNames() const { return m_fieldNames; }

private:
    [[noreturn]] void fail(const QString &what, int position) const
    {
        throw EDatabaseError(
            QStringLiteral("Filter expression \"%1\": %2 at position %3").arg(m_text, what).arg(position));
    }

    // Every token carries a 1-based position. The closing End token sits at length + 1, so
    // messages about a missing part point just past the text.
    void tokenize()
    {
        int i = 0;
        const int n = m_text.size();
        while (i < n) {
            const QChar c = m_text.at(i);
            if (c.isSpace()) {
                ++i;
                continue;
            }
            Token token;
            token.position = i + 1;
            if (c == u'\'' || c == u'"') {
                // Single and double quotes are read the same way; which one was used matters only
                // in parseOperand.
                token.type = c == u'\'' ? Token::Type::SingleQuoted : Token::Type::DoubleQuoted;
                i = readQuoted(i, c, c, &token.text);
            } else if (c == u'[') {
                token.type = Token::Type::Bracketed;
                i = readQuoted(i, u'[', u']', &token.text);
            } else if (c.isDigit() || (c == u'.' && i + 1 < n && m_text.at(i + 1).isDigit())) {
                token.type = Token::Type::Number;
                i = readNumber(i, &token.text);
            } else if (c.isLetter() || c == u'_') {
                token.type = Token::Type::Word;
                const int start = i;
                while (i < n && (m_text.at(i).isLetterOrNumber() || m_text.at(i) == u'_'))
                    ++i;
                token.text = m_text.mid(start, i - start);
            } else if (c == u'=' || c == u'<' || c == u'>') {
                token.type = Token::Type::Operator;
                const QString two = m_text.mid(i, 2);
                // The longest operator wins: "<=" is one token, while "=<" becomes "=" followed by
                // "<", and the parser then rejects the "<".
                token.text = (two == u"<>" || two == u"<=" || two == u">=") ? two : QString(c);
                i += token.text.size();
            } else if (c == u'(' || c == u')' || c == u'-') {
                token.type = c == u'(' ? Token::Type::LeftParen
                                       : (c == u')' ? Token::Type::RightParen : Token::Type::Minus);
                token.text = c;
                ++i;
            } else {
                fail(QStringLiteral("unexpected character '%1'").arg(c), i + 1);
            }
            m_tokens.append(token);
        }
        Token end;
        end.position = n + 1;
        m_tokens.append(end);
    }

    // A quoted text from its opening character; a doubled closing character stands for itself.
    int readQuoted(int start, QChar open, QChar close, QString *out) const
    {
        // Returns the index just past the closing character. A doubled quote such as 'it''s' reads
        // as it's; brackets are not doubled, so the first ']' always ends a field name.
        int i = start + 1;
        while (i < m_text.size()) {
            if (m_text.at(i) == close) {
                if (open == close && i + 1 < m_text.size() && m_text.at(i + 1) == close) {
                    out->append(close);
                    i += 2;
                    continue;
                }
                return i + 1;
            }
            out->append(m_text.at(i++));
        }
        // Reached only when the text ends before the closing character; the position given is that
        // of the opening character.
        fail(QStringLiteral("unterminated %1")
                 .arg(open == u'[' ? QStringLiteral("field name") : QStringLiteral("string")),
            start + 1);
    }

    int readNumber(int start, QString *out) const
    {
        int i = start;
        const int n = m_text.size();
        while (i < n && (m_text.at(i).isDigit() || m_text.at(i) == u'.'))
            ++i;
        if (i < n && (m_text.at(i) == u'e' || m_text.at(i) == u'E')) {
            int j = i + 1;
            if (j < n && (m_text.at(j) == u'+' || m_text.at(j) == u'-'))
                ++j;
            if (j < n && m_text.at(j).isDigit()) {
                i = j;
                while (i < n && m_text.at(i).isDigit())
                    ++i;
            }
        }
        *out = m_text.mid(start, i - start);
        bool ok = false;
        out->toDouble(&ok);
        // A letter or underscore right after the number is refused, so "12abc" is not read as 12
        // followed by a field.
        if (!ok || (i < n && (m_text.at(i).isLetter() || m_text.at(i) == u'_')))
            fail(QStringLiteral("malformed number"), start + 1);
        return i;
    }

    const Token &current() const { return m_tokens.at(m_index); }
    // Never moves past the End token, so current() always has a token to return.
    void advance() { m_index = qMin(m_index + 1, int(m_tokens.size()) - 1); }

    bool atKeyword(const char *keyword) const
    {
        return current().type == Token::Type::Word
            && current().text.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0;
    }

    // These words cannot stand as bare field names; a field with such a name must be written in
    // brackets, as [Not].
    bool atAnyKeyword() const
    {
        for (const char *keyword : { "AND", "OR", "NOT", "IS", "NULL", "TRUE", "FALSE" })
            if (atKeyword(keyword))
                return true;
        return false;
    }

    // operand (keyword operand)*, evaluated from the left.
    template<typename Node> NodePtr parseChain(const char *keyword, NodePtr (FilterParser::*parseNext)())
    {
        // Each OR operand is a whole AND chain, so "a OR b AND c" means a OR (b AND c). A single
        // operand is returned as it is, with no chain node around it.
        NodePtr first = (this->*parseNext)();
        if (!atKeyword(keyword))
            return first;
        auto node = std::make_unique<Node>();
        node->operands.push_back(std::move(first));
        while (atKeyword(keyword)) {
            advance();
            node->operands.push_back((this->*parseNext)());
        }
        return node;
    }

    NodePtr parseOr() { return parseChain<OrNode>("OR", &FilterParser::parseAnd); }
    NodePtr parseAnd() { return parseChain<AndNode>("AND", &FilterParser::parseNot); }

    // Parentheses and NOT nest by recursion; a typed filter must not be able to exhaust the stack.
    static constexpr int maximumNesting = 256;

    // Counts the depth of parentheses and NOT. The count is given back when the parse step that
    // created the level returns or unwinds through an exception below it.
    struct NestingLevel
    {
        explicit NestingLevel(FilterParser &parser)
            : m_parser(parser)
        {
            if (++m_parser.m_nesting > maximumNesting)
                m_parser.fail(QStringLiteral("nesting deeper than %1 levels").arg(maximumNesting),
                    m_parser.current().position);
        }
        ~NestingLevel() { --m_parser.m_nesting; }
        NestingLevel(const NestingLevel &) = delete;
        NestingLevel &operator=(const NestingLevel &) = delete;
        FilterParser &m_parser;
    };

    NodePtr parseNot()
    {
        if (!atKeyword("NOT"))
            return parseCondition();
        const NestingLevel level(*this);
        advance();
        auto node = std::make_unique<NotNode>();
        // "NOT NOT a" recurses once for each NOT, and each one holds a nesting level.
        node->operand = parseNot();
        return node;
    }

    NodePtr parseCondition()
    {
        // A group restarts at OR, so "(a OR b) AND c" groups as written; the level is held only
        // while the inner expression is parsed.
        if (current().type == Token::Type::LeftParen) {
            const NestingLevel level(*this);
            advance();
            NodePtr inner = parseOr();
            if (current().type != Token::Type::RightParen)
                fail(QStringLiteral("missing ')'"), current().position);
            advance();
            return inner;
        }
        const int position = current().position;
        Operand left = parseOperand(true);
        // An operator makes a comparison ("A = 1"), IS makes a null test ("A IS NOT NULL"), and
        // anything else must be a lone condition.
        if (current().type == Token::Type::Operator) {
            auto node = std::make_unique<ComparisonNode>();
            node->op = comparisonOperator(current().text);
            advance();
            node->left = std::move(left);
            // The right operand reads double quotes as a string. Each comparison node keeps its
            // own copy of the case sensitivity.
            node->right = parseOperand(false);
            node->cs = m_cs;
            return node;
        }
        if (atKeyword("IS")) {
            advance();
            auto node = std::make_unique<NullTestNode>();
            if (atKeyword("NOT")) {
                node->negated = true;
                advance();
            }
            if (!atKeyword("NULL"))
                fail(QStringLiteral("expected NULL"), current().position);
            advance();
            node->operand = std::move(left);
            return node;
        }
        // A lone number or text is not a condition, but a lone TRUE is, and it matches every row.
        if (!left.isField && left.literal.kind != FilterValue::Kind::Boolean)
            fail(QStringLiteral("expected a comparison"),
                current().position > position ? current().position : position);
        auto node = std::make_unique<TruthNode>();
        node->operand = std::move(left);
        return node;
    }

    // The tokenizer produces only these five texts and "=", so the last case is Equal.
    static ComparisonOperator comparisonOperator(const QString &text)
    {
        if (text == u"<>")
            return ComparisonOperator::NotEqual;
        if (text == u"<")
            return ComparisonOperator::Less;
        if (text == u">")
            return ComparisonOperator::Greater;
        if (text == u"<=")
            return ComparisonOperator::LessOrEqual;
        if (text == u">=")
            return ComparisonOperator::GreaterOrEqual;
        return ComparisonOperator::Equal;
    }

    // The first operand of a condition reads a double-quoted text as a field name, the second as a string.
    Operand parseOperand(bool first)
    {
        // The token is copied because advance changes current() before the switch ends.
        const Token token = current();
        Operand operand;
        switch (token.type) {
        case Token::Type::Word:
            if (atKeyword("TRUE") || atKeyword("FALSE")) {
                operand.literal.kind = FilterValue::Kind::Boolean;
                operand.literal.boolean = atKeyword("TRUE");
                break;
            }
            if (atAnyKeyword())
                fail(QStringLiteral("expected a field or a value"), token.position);
            setField(&operand, token.text);
            break;
        case Token::Type::Bracketed:
            setField(&operand, token.text);
            break;
        case Token::Type::DoubleQuoted:
            if (first)
                setField(&operand, token.text);
            else
                operand.literal = FilterValue::textLiteral(token.text, m_partialAllowed);
            break;
        case Token::Type::SingleQuoted:
            operand.literal = FilterValue::textLiteral(token.text, m_partialAllowed);
            break;
        case Token::Type::Minus:
            // The minus is consumed here and the number by the shared advance below; "-x" fails
            // because only a number may follow.
            advance();
            if (current().type != Token::Type::Number)
                fail(QStringLiteral("expected a number"), current().position);
            operand.literal = numberLiteral(-current().text.toDouble());
            break;
        case Token::Type::Number:
            operand.literal = numberLiteral(token.text.toDouble());
            break;
        default:
            // An End token means the text stopped too soon, as in "A =" with nothing after it.
            fail(token.type == Token::Type::End ? QStringLiteral("unexpected end")
                                                : QStringLiteral("expected a field or a value"),
                token.position);
        }
        advance();
        return operand;
    }

    static FilterValue numberLiteral(double number)
    {
        FilterValue value;
        value.kind = FilterValue::Kind::Number;
        value.number = number;
        return value;
    }

    void setField(Operand *operand, const QString &name)
    {
        // A blank name such as "[ ]" is refused. Names are recorded once regardless of case, in
        // the spelling first written.
        if (name.trimmed().isEmpty())
            fail(QStringLiteral("empty field name"), current().position);
        operand->isField = true;
        operand->fieldName = name;
        if (!m_fieldNames.contains(name, Qt::CaseInsensitive))
            m_fieldNames.append(name);
    }

    QString m_text;
    Qt::CaseSensitivity m_cs;
    bool m_partialAllowed;
    QList<Token> m_tokens;
    int m_index = 0;
    int m_nesting = 0;
    QStringList m_fieldNames;
};

} // namespace

FilterExpression::FilterExpression() = default;

FilterExpression FilterExpression::parse(const QString &text, bool caseInsensitive, bool noPartialCompare)
{
    FilterExpression expression;
    // Blank text gives an empty expression without building a parser; its matches accepts every
    // row.
    if (text.trimmed().isEmpty())
        return expression;
    FilterParser parser(text, caseInsensitive, noPartialCompare);
    expression.m_root = parser.parse();
    // The names are moved into a shared list so that copies of the expression share it.
    expression.m_fieldNames = std::make_shared<const QStringList>(parser.fieldNames());
    return expression;
}

bool FilterExpression::isEmpty() const
{
    return !m_root;
}

QStringList FilterExpression::fieldNames() const
{
    return m_fieldNames ? *m_fieldNames : QStringList();
}

bool FilterExpression::matches(const ValueOf &valueOf) const
{
    // An empty filter accepts every row; otherwise the root node decides.
    return !m_root || m_root->evaluate(valueOf);
}
