/*
 * Generates a report's HTML by walking a parsed template tree and appending each node's text to
 * one output string. Script nodes are evaluated through the generation services, and any pending
 * script error is taken right after each call. Repeat blocks move through their data set's records
 * inside a scope that swaps in the block's filter and search entry and puts both back on every
 * exit. Limits on output size and on record passes end a runaway template with a message that
 * names its cause. Generate turns any error into a failed result and removes the pictures written
 * during that run.
 */
#include "qordesk/campaign/HTMLoutput.h"

#include "qordesk/campaign/HTMLexecute.h"
#include "qordesk/campaign/HTMLexp.h"
#include "qordesk/campaign/HTMLfile.h"
#include "qordesk/campaign/HTMLfrag.h"
#include "qordesk/campaign/HTMLgraphic.h"
#include "qordesk/campaign/HTMLifBlock.h"
#include "qordesk/campaign/HTMLnoConvert.h"
#include "qordesk/campaign/HTMLquery.h"
#include "qordesk/campaign/HTMLrepeat.h"
#include "qordesk/campaign/HtmlText.h"
#include "qordesk/campaign/ReportGenerationServices.h"

#include "platform/db/EDatabaseError.h"
#include "platform/db/RecordPositionGuard.h"
#include "platform/db/TDataSet.h"
#include "platform/db/TField.h"
#include "platform/document/PictureBlob.h"
#include "qordesk/core/script/VarSearchStack.h"
#include "qorparts/data/QorTable.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QScopeGuard>
#include <QSaveFile>

#include <cmath>
#include <stdexcept>

// Each repeat pass clears it; generateRepeat reads it after its loop.
bool ReportFirstPass = false;

namespace {

// The failure type raised here; Generate catches it as a standard exception and uses its text as
// the result's message.
class ReportError : public std::runtime_error
{
public:
    explicit ReportError(const QString &message)
        : std::runtime_error(message.toStdString())
    {
    }
};

// Puts a block's data set back under its own filter and takes the block's list off the search stack,
// also when the body raised an error or the data set could not take the block's filter.
class RepeatScope
{
public:
    // The old filter and its on-off state are saved on the node before the swap, so either the
    // destructor or the catch below can put them back.
    RepeatScope(HTMLrepeat &node, TDataSet &dataSet, VarSearchStack &stack)
        : m_position(dataSet, QorDataSetInfo::FieldIDOf(&dataSet))
        , m_node(node)
        , m_dataSet(dataSet)
        , m_stack(stack)
    {
        if (m_node.HasFilter()) {
            m_node.SavedFilter = dataSet.Filter();
            m_node.SavedFiltered = dataSet.Filtered();
            try {
                dataSet.SetFilter(m_node.Filter());
                dataSet.SetFiltered(true);
            } catch (const EDatabaseError &error) {
                restoreFilter();
                throw ReportError(QStringLiteral("The filter \"%1\" of the block \":Start:%2\" cannot be "
                                                 "applied: %3")
                                      .arg(m_node.Filter(), m_node.DataFileName(), error.message()));
            } catch (...) {
                restoreFilter();
                throw;
            }
            m_filterSwapped = true;
        }
        // The data set is pushed only after the filter took, so a constructor that throws leaves
        // the search stack as it was.
        m_stack.PushVarSearch();
        m_stack.AddVarSearchSet(&dataSet);
    }
    ~RepeatScope()
    {
        // Runs on every exit from the block, including an error or a Stop raised in its body.
        m_stack.PopVarSearch();
        if (m_filterSwapped)
            restoreFilter();
    }
    RepeatScope(const RepeatScope &) = delete;
    RepeatScope &operator=(const RepeatScope &) = delete;

private:
    void restoreFilter() noexcept
    {
        try {
            m_dataSet.SetFilter(m_node.SavedFilter);
            m_dataSet.SetFiltered(m_node.SavedFiltered);
        } catch (const std::exception &) {
            // The data set's own filter was valid before; nothing may escape a destructor.
        }
    }

    // Goes last, after the filter is back: the record the user was on is current again (a report over
    // the creature list would otherwise leave its last creature as the current one).
    RecordPositionGuard m_position;
    HTMLrepeat &m_node;
    TDataSet &m_dataSet;
    VarSearchStack &m_stack;
    bool m_filterSwapped = false;
};

QString typeName(const QVariant &value)
{
    // A type with no registered name is called "unknown" in the message.
    return QString::fromLatin1(value.metaType().name() ? value.metaType().name() : "unknown");
}

// The user's own Stop: not a fault of the template.
class ReportStopped : public ReportError
{
public:
    ReportStopped()
        : ReportError(QStringLiteral("it was stopped"))
    {
    }
};

// A template's text as a message quotes it: long scripts are cut short.
QString quoted(const QString &text)
{
    // The text is trimmed first; a 100-character script shows as its first 60 characters followed
    // by "...".
    constexpr qsizetype shown = 60;
    const QString trimmed = text.trimmed();
    return trimmed.size() > shown ? trimmed.left(shown) + QStringLiteral("...") : trimmed;
}

QString tagText(const QString &keyword, const QString &script)
{
    // An expression tag has an empty keyword, so it is quoted as "[[", the script, then "]]".
    return QStringLiteral("[[") + keyword + quoted(script) + QStringLiteral("]]");
}

} // namespace

HTMLoutput::HTMLoutput(ReportGenerationServices &services, const QString &pictureFolder)
    : m_services(services)
    , m_pictureFolder(pictureFolder)
{
}

HTMLoutput::~HTMLoutput() = default;

void HTMLoutput::SetTemplate(const QStringList &lines, ReportTemplateServices &templateServices)
{
    m_root.reset();
    QString text;
    // Each line, the last one included, ends in CR LF, so a tag cut off at the end of the template
    // ends in a line end that TagContent drops.
    for (const QString &line : lines)
        text += line + QStringLiteral("\r\n");
    m_root = std::make_unique<HTMLfile>(text, templateServices);
}

void HTMLoutput::SetRoot(std::unique_ptr<HTMLfile> root)
{
    m_root = std::move(root);
}

qsizetype HTMLoutput::maxOutputChars = 64 * 1024 * 1024;
qint64 HTMLoutput::maxRecordPasses = 5'000'000;

qsizetype HTMLoutput::Append(const QString &text, const QString &expression)
{
    // Compared against the room that is left so the sum cannot overflow: with 10 characters left,
    // an 11-character text throws before anything is appended.
    if (text.size() > maxOutputChars - m_output.size())
        throw ReportError(tooMuchText(text.size(), expression));
    m_output += text;
    return text.size();
}

// Names what in the template made too much: one value, one repeat block, or blocks inside each other.
QString HTMLoutput::tooMuchText(qsizetype chars, const QString &expression) const
{
    const QLocale english(QLocale::English);
    // English grouping shows the default bound as 67,108,864.
    const QString bound = english.toString(qlonglong(maxOutputChars));
    // A single value longer than the whole bound is named alone; otherwise the open repeat blocks
    // are named, outermost first, in the order they were opened.
    if (chars > maxOutputChars && !expression.isEmpty())
        return QStringLiteral(
            "the value of %1 alone makes %2 characters of text, more than the %3 a report may make")
            .arg(quoted(expression), english.toString(qlonglong(chars)), bound);
    QString message = QStringLiteral("it would make more than %1 characters of text").arg(bound);
    // A value large in every record is named as well: the block alone does not say what to shorten.
    const QString value = expression.isEmpty()
        ? QString()
        : QStringLiteral("the value of %1 (%2 characters)")
              .arg(quoted(expression), english.toString(qlonglong(chars)));
    if (m_openRepeats.size() > 1) {
        message += QStringLiteral("; the repeat blocks %1 inside each other multiply their records")
                       .arg(m_openRepeats.join(QLatin1String(" > ")));
        if (!value.isEmpty())
            message += QStringLiteral(" and with them ") + value;
    } else if (m_openRepeats.size() == 1) {
        message += QStringLiteral("; the repeat block %1 repeats %2 for each record")
                       .arg(m_openRepeats.first(), value.isEmpty() ? QStringLiteral("it") : value);
    }
    return message;
}

HTMLoutput::Result HTMLoutput::Generate()
{
    Result result;
    // The per-run state is reset even when there is no root, so the result's script errors belong
    // to this run only.
    m_createdPictures.clear();
    m_passes = 0;
    m_firstScriptError.clear();
    m_sameScriptErrors = m_otherScriptErrors = 0;
    if (m_root) {
        m_output.clear();
        try {
            generateNode(*m_root);
        } catch (const ReportStopped &stop) {
            result.ok = false;
            result.stopped = true;
            result.message = QString::fromStdString(stop.what());
        } catch (const EDatabaseError &error) {
            result.ok = false;
            result.message = error.message();
        } catch (const std::exception &error) {
            result.ok = false;
            result.message = QString::fromStdString(error.what());
        }
    }
    // The last query is detached from the filter dialog and forgotten after every run, whatever
    // its outcome.
    if (LastReportQuery) {
        m_services.detachFilterDialog();
        LastReportQuery = nullptr;
    }
    // Only pictures this run created are deleted; files that existed before it were overwritten
    // and stay.
    if (!result.ok) {
        for (const QString &path : std::as_const(m_createdPictures))
            QFile::remove(path);
    }
    m_createdPictures.clear();
    result.scriptErrors = scriptErrorsText();
    return result;
}

void HTMLoutput::checkScript(const QString &keyword, const QString &script)
{
    // Takes the error left by the last evaluation, if any. A stopped script ends the report at
    // once. Other errors let it go on: only the first is kept in full, and later ones are counted
    // as the same when their text matches it exactly, or else as others.
    const std::optional<TScriptError> error = m_services.takeScriptError();
    if (!error)
        return;
    const QString tag = tagText(keyword, script);
    if (error->stopped) {
        QString reason = error->message;
        // The prefix is removed so the reason reads as part of the sentence.
        reason.remove(QStringLiteral("Script stopped: "));
        throw ReportError(
            QStringLiteral("the script of %1 was stopped: %2. Make it do less, or take it out of "
                           "the template.")
                .arg(tag, reason));
    }
    const QString described = QStringLiteral("%1 failed: %2").arg(tag, error->message);
    if (m_firstScriptError.isEmpty())
        m_firstScriptError = described;
    else if (described == m_firstScriptError)
        ++m_sameScriptErrors;
    else
        ++m_otherScriptErrors;
}

QString HTMLoutput::scriptErrorsText() const
{
    if (m_firstScriptError.isEmpty())
        return QString();
    QString text = m_firstScriptError;
    // One repeat of the first error reads "1 more time"; three read "3 more times".
    if (m_sameScriptErrors > 0)
        text += QStringLiteral("\nIt failed the same way %1 more time%2 (once per record of its block).")
                    .arg(m_sameScriptErrors)
                    .arg(m_sameScriptErrors == 1 ? "" : "s");
    if (m_otherScriptErrors > 0)
        text += QStringLiteral("\n%1 other script error%2 came after it.")
                    .arg(m_otherScriptErrors)
                    .arg(m_otherScriptErrors == 1 ? "" : "s");
    return text;
}

void HTMLoutput::generateChildren(HTMLobj &node)
{
    for (const auto &child : node.Children())
        generateNode(*child);
}

// A tag's script may be slow: the progress is kept and a Stop taken before each, not only at records.
void HTMLoutput::carryOnOrStop()
{
    // A false answer ends generation through ReportStopped, which Generate reports as stopped.
    if (!m_services.carryOn())
        throw ReportStopped();
}

void HTMLoutput::generateNode(HTMLobj &node)
{
    // Only nodes that run a script check for a Stop here; repeat blocks check once per record, and
    // fragments never do.
    if (dynamic_cast<HTMLexp *>(&node) || dynamic_cast<HTMLnoConvert *>(&node) || dynamic_cast<HTMLexecute *>(&node)
        || dynamic_cast<HTMLifBlock *>(&node) || dynamic_cast<HTMLgraphic *>(&node))
        carryOnOrStop();
    if (auto *expression = dynamic_cast<HTMLexp *>(&node)) {
        const QVariant value = m_services.evaluate(expression->Expression());
        checkScript(QString(), expression->Expression());
        // A Null value becomes one space, so the tag still outputs something; the text is
        // converted to HTML before it is appended.
        expression->SetValue(IsNull(value) ? QStringLiteral(" ") : ValueText(value));
        Append(TextToHtml(expression->Value()), expression->Expression());
    } else if (auto *noConvert = dynamic_cast<HTMLnoConvert *>(&node)) {
        const QVariant value = m_services.evaluate(noConvert->Expression());
        checkScript(QStringLiteral(":NoConvert:"), noConvert->Expression());
        // Unlike an expression tag, a Null value adds nothing here, and the text goes in without
        // conversion.
        if (!IsNull(value))
            Append(ValueText(value), noConvert->Expression());
    } else if (auto *execute = dynamic_cast<HTMLexecute *>(&node)) {
        m_services.runScript(execute->Statement());
        checkScript(QStringLiteral(":Execute:"), execute->Statement());
    } else if (auto *ifBlock = dynamic_cast<HTMLifBlock *>(&node)) {
        const QVariant value = m_services.evaluate(ifBlock->Expression());
        checkScript(QStringLiteral(":IfBlock:"), ifBlock->Expression());
        // A Null condition counts as true; a value that cannot be read as a boolean ends the
        // report with a conversion error.
        if (IsNull(value) || ValueAsBoolean(value))
            generateChildren(node);
    } else if (auto *repeat = dynamic_cast<HTMLrepeat *>(&node)) {
        generateRepeat(*repeat);
    } else if (auto *graphic = dynamic_cast<HTMLgraphic *>(&node)) {
        generateGraphic(*graphic);
    } else if (dynamic_cast<HTMLquery *>(&node)) {
        // Its work was done while parsing; repeat blocks read its mode.
    } else if (dynamic_cast<HTMLfrag *>(&node)) {
        // Literal text is appended with no expression, so a size error names only the open blocks.
        Append(node.Text());
    } else {
        // The root and any other plain node only hold children.
        generateChildren(node);
    }
}

void HTMLoutput::generateRepeat(HTMLrepeat &node)
{
    TDataSet *dataSet = node.DataSet();
    // A block without a data set outputs nothing and touches no filter.
    if (!dataSet)
        return;
    RepeatScope scope(node, *dataSet, m_services.searchStack());
    // The name stays on the open list, for size messages, until the guard removes it on any exit.
    m_openRepeats.append(node.DataFileName().trimmed());
    const auto closed = qScopeGuard([this] { m_openRepeats.removeLast(); });
    // Only a query bound to this same data set can choose selected-records mode; otherwise every
    // record is gone through.
    const int mode = LastReportQuery && LastReportQuery->DataSet() == dataSet ? LastReportQuery->QueryMode()
                                                                              : int(HTMLquery::AllRecords);
    if (mode == HTMLquery::SelectedRecords) {
        const QList<TBookmark> rows = m_services.selectedRows(dataSet);
        // Each selected row is visited by its bookmark; with none selected, the code below makes a
        // single pass at the current record after a refresh.
        if (!rows.isEmpty()) {
            for (const TBookmark &row : rows) {
                dataSet->GotoBookmark(row);
                generateChildren(node);
            }
            return;
        }
    } else {
        dataSet->First();
    }
    dataSet->Refresh();
    auto onePass = [&] {
        ReportFirstPass = false;
        // Passes are counted over the whole run, not per block: two nested blocks of 3,000 records
        // each make 9,000,000 inner passes, past the default bound of 5,000,000.
        if (++m_passes > maxRecordPasses)
            throw ReportError(QStringLiteral("its repeat blocks went through more than %1 records; blocks inside "
                                             "each other multiply their records")
                                  .arg(QLocale(QLocale::English).toString(qlonglong(maxRecordPasses))));
        carryOnOrStop();
        generateChildren(node);
    };
    while (!dataSet->Eof()) {
        onePass();
        if (mode == HTMLquery::SelectedRecords)
            break;
        dataSet->Next();
    }
    // After the loop the flag can still be set only when no pass ran here; then, if the set holds
    // records and stands at its end, one pass is made anyway.
    if (dataSet->Eof() && ReportFirstPass && dataSet->RecordCount() > 0)
        onePass();
}

void HTMLoutput::generateGraphic(HTMLgraphic &node)
{
    const QVariant value = m_services.evaluate(node.Expression());
    checkScript(QStringLiteral(":Graphic:"), node.Expression());
    // The value is kept on the node as text, Null giving one space, and serves as the picture's
    // file name.
    node.SetValue(IsNull(value) ? QStringLiteral(" ") : ValueText(value));
    const QString fileName = node.Value();
    QString sizeText;
    // A name without two underscores has no field, so the element is written for the file as
    // named, with no size.
    const QString fieldName = PictureFieldName(fileName);
    // A record's picture that was not written (no picture, no such field, a name outside the folder)
    // gets no element: it would show as a broken image, or as an older report's picture.
    if (!fieldName.isEmpty() && !writePicture(fileName, fieldName, sizeText))
        return;
    Append(QStringLiteral("<img src=\"") + HtmlEscape(fileName) + u'"' + sizeText + QStringLiteral(" >"));
}

bool HTMLoutput::writePicture(const QString &fileName, const QString &fieldName, QString &sizeText)
{
    // The value names a file in the picture folder and nothing else.
    if (fileName.contains(u'/') || fileName.contains(u'\\') || fileName.contains(QStringLiteral(".."))
        || fileName.trimmed().isEmpty())
        return false;
    // The picture comes from the current record of the innermost data set on the search stack,
    // which must be an open QorTable.
    auto *table = dynamic_cast<QorTable *>(m_services.searchStack().CurrentVarSearchSet());
    if (!table || !table->Active())
        return false;
    TField *field = table->FindField(fieldName);
    if (!field)
        return false;
    const QImage picture = PictureBlob::toImage(field->AsBytes());
    if (picture.isNull())
        return false;
    // The size text is taken from the decoded picture before it is re-encoded as JPEG.
    sizeText = PictureSizeText(picture.width(), picture.height());
    const QByteArray jpeg = PictureBlob::fromImage(picture, PictureBlob::Format::Jpeg);
    const QString path = QDir(m_pictureFolder).filePath(fileName);
    const bool existed = QFile::exists(path);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves an older picture whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(jpeg) != jpeg.size() || !file.commit())
        throw ReportError(
            QStringLiteral("The picture %1 could not be written: %2").arg(path, file.errorString()));
    if (!existed)
        m_createdPictures.append(path);
    return true;
}

QString HTMLoutput::ValueText(const QVariant &value)
{
    if (IsNull(value))
        return QString();
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        // Whole numbers below 1e15 print without a decimal point: 3.0 gives "3", 2.5 gives "2.5";
        // any other value is printed with up to 15 significant digits.
        if (std::isfinite(number) && number == std::trunc(number) && std::abs(number) < 1e15)
            return QString::number(qint64(number));
        return QString::number(number, 'g', 15);
    }
    // Stored date-times are the campaign's wall-clock times: shown without a zone, the time only when set.
    case QMetaType::QDateTime: {
        const QDateTime moment = value.toDateTime();
        // A value at midnight prints as the ISO date alone; any other time adds hh:mm:ss after a
        // space.
        return moment.time() == QTime(0, 0) ? moment.date().toString(Qt::ISODate)
                                            : moment.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate);
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("hh:mm:ss"));
    default:
        return value.toString();
    }
}

bool HTMLoutput::IsNull(const QVariant &value)
{
    return !value.isValid() || value.isNull();
}

bool HTMLoutput::ValueAsBoolean(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::QString: {
        // Trimmed text is read as true or false in any case, else as a number where nonzero is
        // true: " 0 " is false and "2.5" is true. Other text falls through to the error.
        const QString text = value.toString().trimmed();
        if (text.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (text.compare(QStringLiteral("false"), Qt::CaseInsensitive) == 0)
            return false;
        bool isNumber = false;
        const double number = text.toDouble(&isNumber);
        if (isNumber)
            return number != 0;
        break;
    }
    default:
        // Other types are true when their number is nonzero; a type that does not convert to a
        // number raises the error below.
        if (value.canConvert<double>()) {
            bool isNumber = false;
            const double number = value.toDouble(&isNumber);
            if (isNumber)
                return number != 0;
        }
    }
    throw ReportError(
        QStringLiteral("Could not convert variant of type (%1) into type (Boolean)").arg(typeName(value)));
}

QString HTMLoutput::PictureFieldName(const QString &value)
{
    // The field is the text between the first two underscores: "a_Photo_1.jpg" gives "Photo"; with
    // fewer than two underscores there is none.
    const qsizetype first = value.indexOf(u'_');
    if (first < 0)
        return QString();
    const qsizetype second = value.indexOf(u'_', first + 1);
    if (second < 0)
        return QString();
    return value.mid(first + 1, second - first - 1);
}

QString HTMLoutput::PictureSizeText(int width, int height)
{
    // Pictures up to 600 pixels wide keep their own size; wider ones are shown 600 wide with the
    // height in proportion, so 1200 by 800 gives a height of 400.
    if (width <= 600)
        return QString();
    return QString::asprintf(" height = %d width = %d ", height * 600 / width, 600);
}
