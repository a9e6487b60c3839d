#pragma once

#include "qordesk/campaign/CampaignGlobal.h"

#include "platform/sys/SysResult.h"

#include <QString>
#include <QStringList>

class HTMLoutput;
class ReportTemplateServices;

// Generating a report by its template's name: the template "reports/<name>" of the program folder is
// read and parsed, generated with the rule scripts' user-variable hook off, and the HTML written as
// "report_output/<name>". Nothing is written when any step fails.
class QORDESK_CAMPAIGN_EXPORT ReportRun
{
public:
    struct Result
    {
        bool ok = false;
        QString message;    // what went wrong, naming the template and the place
        QString outputPath; // the report written, when it was
        QStringList warnings; // what the template reads as other than it may mean (ReportTemplate::check)
        bool stopped = false; // the user's Stop ended it
        // The scripts of the report's tags that failed, the first with how often (HTMLoutput::Result).
        QString scriptErrors;
        bool cancelled = false; // the user closed a query tag's filter dialog: nothing was made
    };

    static const char *const templateFolder; // "reports"
    static const char *const outputFolder;   // "report_output"
    // The largest template file read: a template is held several times over while it is parsed, shown
    // and generated.
    static qint64 maxTemplateBytes; // 4 MB

    // A report's file name: no folder part, no "..", not empty.
    static bool IsPlainFileName(const QString &name);
    // The file name "Save As" uses for a typed name: ".htm" appended unless the name has ".HTM" in it
    // (case ignored).
    static QString SaveAsFileName(const QString &answer);
    // The "*.htm" files of the templates folder, any case, sorted by name.
    static QStringList TemplateNames(const QString &programFolder);
    static QString TemplatePath(const QString &programFolder, const QString &name);
    static QString OutputPath(const QString &programFolder, const QString &name);
    // Reads the template of that name; a file over maxTemplateBytes is refused unread, with its size.
    static SysResult ReadTemplate(const QString &programFolder, const QString &name, QString &text);
    // Makes the template and output folders where they are missing.
    static void EnsureFolders(const QString &programFolder);

    // Loads the template into the output's tree (query tags ask their questions then), generates it and
    // writes the report. On success the template's text is handed back in templateText. A query the user
    // cancels ends the run with nothing generated or written.
    static Result Generate(HTMLoutput &output, ReportTemplateServices &templateServices,
        const QString &programFolder, const QString &name, QString *templateText = nullptr);
    // Parses a template file's text into the output's tree; what was read leniently goes to `warnings`.
    // A cancelled query tag raises ReportCancelled and leaves the output's tree as it was.
    static void LoadTemplate(HTMLoutput &output, ReportTemplateServices &templateServices,
        const QString &text, QStringList *warnings = nullptr);
};
