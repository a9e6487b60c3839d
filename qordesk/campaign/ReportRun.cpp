/*
 * Runs a report from its template name in a fixed order. The name is checked as a plain file name,
 * and the template file must exist and fit under maxTemplateBytes. The folders are then made, and
 * the template is parsed and generated inside a GenerationScope. Only a successful generation is
 * written to the output folder. Each failed step fills Result.message and returns at once. The
 * path helpers, TemplateNames and SaveAsFileName all build on the two folder names.
 */
#include "qordesk/campaign/ReportRun.h"

#include "qordesk/campaign/HTMLfile.h"
#include "qordesk/campaign/HTMLoutput.h"
#include "qordesk/campaign/HTMLquery.h"
#include "qordesk/campaign/ReportTemplate.h"

#include "platform/sys/TextFile.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/records/CurrentCreatureKeeper.h"
#include "qordesk/core/script/ScriptFlags.h"
#include "qordesk/core/services/QORmanager.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

const char *const ReportRun::templateFolder = "reports";
const char *const ReportRun::outputFolder = "report_output";
// Not const, so it can be changed at run time; 4 * 1024 * 1024 bytes.
qint64 ReportRun::maxTemplateBytes = qint64(4) * 1024 * 1024;

namespace {

// Clears the user-variable hook and shows the busy cursor for the time of a generation; the current
// creature a walk through the creature list moved is the game master's again afterwards.
class GenerationScope
{
public:
    // The keeper is built first from dmDb, since members are initialised in declaration order; the
    // hook is saved before it is cleared.
    GenerationScope()
        : m_currentCreature(dmDb)
        , m_hook(UserVariableHook)
    {
        UserVariableHook = false;
        // No busy cursor is pushed without a manager; the destructor tests the same pointer before
        // popping.
        if (manager)
            manager->PushBusyCursor();
    }
    // This body restores the hook and pops the cursor; the keeper is destroyed only after it runs.
    ~GenerationScope()
    {
        UserVariableHook = m_hook;
        if (manager)
            manager->PopBusyCursor();
    }
    GenerationScope(const GenerationScope &) = delete;
    GenerationScope &operator=(const GenerationScope &) = delete;

private:
    CurrentCreatureKeeper m_currentCreature;
    bool m_hook;
};

} // namespace

bool ReportRun::IsPlainFileName(const QString &name)
{
    // Refuses blank names, either slash, any "..", and an embedded NUL; "a..b.htm" is refused too,
    // since any ".." counts.
    return !name.trimmed().isEmpty() && !name.contains(u'/') && !name.contains(u'\\')
        && !name.contains(QStringLiteral("..")) && !name.contains(QChar(0));
}

QString ReportRun::SaveAsFileName(const QString &answer)
{
    // Any ".HTM" counts, not only a suffix: "notes.html" and "x.htm.bak" are kept as typed, while
    // "notes" becomes "notes.htm".
    if (answer.toUpper().contains(QStringLiteral(".HTM")))
        return answer;
    return answer + QStringLiteral(".htm");
}

QStringList ReportRun::TemplateNames(const QString &programFolder)
{
    QDir folder(QDir(programFolder).filePath(QString::fromLatin1(templateFolder)));
    QStringList names;
    // Only files are listed, and the suffix is matched with case ignored, so "A.HTM" is kept but
    // "a.html" is left out.
    for (const QString &name : folder.entryList(QDir::Files))
        if (name.endsWith(QStringLiteral(".htm"), Qt::CaseInsensitive))
            names.append(name);
    std::sort(names.begin(), names.end(),
        [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return names;
}

QString ReportRun::TemplatePath(const QString &programFolder, const QString &name)
{
    // The name is joined as given; Generate checks IsPlainFileName before building this path.
    return QDir(programFolder).filePath(QString::fromLatin1(templateFolder) + u'/' + name);
}

QString ReportRun::OutputPath(const QString &programFolder, const QString &name)
{
    return QDir(programFolder).filePath(QString::fromLatin1(outputFolder) + u'/' + name);
}

SysResult ReportRun::ReadTemplate(const QString &programFolder, const QString &name, QString &text)
{
    const QString path = TemplatePath(programFolder, name);
    // QFileInfo gives size 0 for a missing file, so it passes here and is left to TextFile::read.
    // For example, a 5242880-byte file is reported as 5.0 MB against at most 4 MB.
    if (const qint64 size = QFileInfo(path).size(); size > maxTemplateBytes)
        return SysResult::failure(
            QStringLiteral("The report template %1 has %2 MB; a template may have at most %3 MB.")
                .arg(path)
                .arg(double(size) / (1024 * 1024), 0, 'f', 1)
                .arg(maxTemplateBytes / (1024 * 1024)));
    return TextFile::read(path, text);
}

void ReportRun::EnsureFolders(const QString &programFolder)
{
    QDir folder(programFolder);
    // mkpath also makes any missing parent folders and leaves existing ones as they are.
    folder.mkpath(QString::fromLatin1(templateFolder));
    folder.mkpath(QString::fromLatin1(outputFolder));
}

void ReportRun::LoadTemplate(
    HTMLoutput &output, ReportTemplateServices &templateServices, const QString &text, QStringList *warnings)
{
    // The lines each end with a carriage return and line feed, whatever the file had.
    QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    // A text ending in a line break splits into a last empty piece; dropping it keeps the join
    // from adding a blank line. For example, "a\nb\n" splits into a, b and "", and joins as
    // "a\r\nb\r\n".
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    QString joined;
    for (const QString &line : std::as_const(lines))
        joined += line + QStringLiteral("\r\n");
    // Query tags ask their questions during this parse; SetRoot is reached only if parse returns,
    // so a ReportCancelled leaves the old tree in place.
    ReportTemplate::Parsed parsed = ReportTemplate::parse(joined, templateServices);
    if (warnings)
        *warnings = parsed.warnings;
    output.SetRoot(std::move(parsed.root));
}

ReportRun::Result ReportRun::Generate(HTMLoutput &output, ReportTemplateServices &templateServices,
    const QString &programFolder, const QString &name, QString *templateText)
{
    Result result;
    // Checked before any path is built, so a name with a folder part never becomes a path.
    if (!IsPlainFileName(name)) {
        result.message = QStringLiteral("\"%1\" is not the name of a report in the folder \"%2\".")
                             .arg(name, QString::fromLatin1(templateFolder));
        return result;
    }
    const QString templatePath = TemplatePath(programFolder, name);
    // isFile is false for a folder of that name as well as for a missing file.
    if (!QFileInfo(templatePath).isFile()) {
        result.message = QStringLiteral("The report template %1 does not exist.").arg(templatePath);
        return result;
    }
    QString text;
    if (const SysResult read = ReadTemplate(programFolder, name, text); !read.ok) {
        result.message = read.message;
        return result;
    }
    // Handed back before generation, so templateText is filled even when generation later fails.
    if (templateText)
        *templateText = text;
    EnsureFolders(programFolder);
    // Pictures go into the output folder, which EnsureFolders has just made.
    output.SetPictureFolder(QDir(programFolder).filePath(QString::fromLatin1(outputFolder)));
    {
        // The scope closes before the file is written and on every return inside these braces, so
        // the hook, the cursor and the current creature are restored first.
        GenerationScope scope;
        try {
            LoadTemplate(output, templateServices, text, &result.warnings);
        } catch (const ReportCancelled &) {
            result.cancelled = true;
            result.message = QStringLiteral("The report %1 was cancelled.").arg(name);
            return result;
        }
        // ReportFirstPass is set only after the template has parsed, just before each generation.
        ReportFirstPass = true;
        const HTMLoutput::Result generated = output.Generate();
        // Stopped and scriptErrors are copied before the ok check, so a failed run still reports
        // them.
        result.stopped = generated.stopped;
        result.scriptErrors = generated.scriptErrors;
        if (!generated.ok) {
            result.message
                = QStringLiteral("The report %1 was not generated: %2").arg(name, generated.message);
            if (!generated.scriptErrors.isEmpty())
                result.message += QStringLiteral("\n\nBefore that, %1").arg(generated.scriptErrors);
            return result;
        }
    }
    const QString outputPath = OutputPath(programFolder, name);
    // A failed write leaves ok false and outputPath empty, with the writer's message.
    if (const SysResult written = TextFile::write(outputPath, output.Output()); !written.ok) {
        result.message = written.message;
        return result;
    }
    result.ok = true;
    result.outputPath = outputPath;
    return result;
}
