/*
 * Builds a report window from a toolbar, a chooser row and a template designer that starts hidden,
 * then runs the chosen template through ReportRun with an HTMLoutput over ProgramReportServices.
 * Those two exist only when a script host was present at construction. RunReport and
 * RunFirstReport refill the list, pick an index and call butGenerateClick, which asks about
 * unsaved edits, generates with a progress callback, puts the template text into the designer and
 * sends the output to the manager's browser command or to the window's own ReportViewer. The save
 * button's enabled state serves as the unsaved-edits flag: textChanged sets it, and showSource,
 * saving and save-as clear it.
 */
#include "qordesk/campaign/screens/TformReports.h"

#include "qordesk/campaign/HTMLoutput.h"
#include "qordesk/campaign/HTMLquery.h"
#include "qordesk/campaign/ProgramReportServices.h"
#include "qordesk/campaign/ReportRun.h"
#include "qordesk/campaign/screens/ReportViewer.h"

#include "platform/sys/Dialogs.h"
#include "platform/sys/TextFile.h"
#include "platform/ui/TCppWebBrowser.h"
#include "platform/ui/WindowKeeper.h"
#include "qordesk/core/data/TdmAccessDb.h"
#include "qordesk/core/script/ScriptHost.h"
#include "qordesk/core/services/QORmanager.h"
#include "qorparts/QORtoolbar.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <memory>

namespace {

// A push button or check box with its component name and hint.
template<typename Control>
Control *control(QWidget *parent, const char *name, const QString &caption, const QString &hint = QString())
{
    // Control must take a caption and a parent, as QPushButton and QCheckBox do. The hint defaults
    // to empty, which shows no tooltip.
    auto *made = new Control(caption, parent);
    made->setObjectName(QLatin1String(name));
    made->setToolTip(hint);
    return made;
}

} // namespace

TformReports::TformReports(const QString &programFolder, QWidget *parent)
    : QWidget(parent)
    , m_programFolder(programFolder)
{
    setObjectName(QStringLiteral("formReports"));
    setWindowTitle(QStringLiteral("Reports Viewer/Designer"));
    resize(640, 120);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    tbTab = new QORtoolbar(this);
    tbTab->setObjectName(QStringLiteral("tbTab"));
    tbTab->addButton(QStringLiteral("Close"));
    QAction *generate = tbTab->addAction(QStringLiteral("Report:Adventures.htm"));
    generate->setToolTip(QStringLiteral("Generate selected report"));
    // The caption is a command; the button generates the report chosen below.
    generate->setIconText(QStringLiteral("Generate"));
    connect(generate, &QAction::triggered, this, &TformReports::butGenerateClick);
    tbTab->addButton(QStringLiteral("Help:tutorial/Reports.html"));
    tbTab->addWidget(new QLabel(QStringLiteral(" Reports "), tbTab));
    chkStayOnTop = control<QCheckBox>(tbTab, "chkStayOnTop", QStringLiteral("Stay on Top"));
    tbTab->addWidget(chkStayOnTop);
    // The window stands above a stay-on-top window it was opened from while that one is open: the box
    // shows it.
    WindowKeeper::bindStaysOnTopBox(*this, *chkStayOnTop);
    if (dmAccessDb)
        tbTab->SetDataSource(dmAccessDb->dsBeing);
    layout->addWidget(tbTab);

    panTop = new QWidget(this);
    panTop->setObjectName(QStringLiteral("panTop"));
    auto *top = new QHBoxLayout(panTop);
    top->addWidget(new QLabel(QStringLiteral("Select a Report"), panTop));
    cmbReports = new QComboBox(panTop);
    cmbReports->setObjectName(QStringLiteral("cmbReports"));
    cmbReports->setToolTip(QStringLiteral("Select Report"));
    cmbReports->setMinimumContentsLength(24);
    top->addWidget(cmbReports, 1);
    butGenerateReport = control<QPushButton>(panTop, "butGenerateReport", QStringLiteral("Generate Report"));
    top->addWidget(butGenerateReport);
    chkDesignMode = control<QCheckBox>(
        panTop, "chkDesignMode", QStringLiteral("Design Mode"), QStringLiteral("Create or modify Reports"));
    top->addWidget(chkDesignMode);
    chkShowBrowser = control<QCheckBox>(
        panTop, "chkShowBrowser", QStringLiteral("Report to Browser"), QStringLiteral("Show Browser output"));
    chkShowBrowser->setChecked(true);
    top->addWidget(chkShowBrowser);
    layout->addWidget(panTop);

    panDesigner = new QWidget(this);
    panDesigner->setObjectName(QStringLiteral("panDesigner"));
    auto *designer = new QVBoxLayout(panDesigner);
    auto *designerBar = new QHBoxLayout;
    designerBar->addWidget(new QLabel(QStringLiteral("Template Source"), panDesigner));
    butSaveTemplate = control<QPushButton>(panDesigner, "butSaveTemplate",
        QStringLiteral("Save Temlplate Edits"), QStringLiteral("Save the current report edits"));
    // Starts disabled, because an enabled save button means edits not yet saved, and
    // butGenerateClick reads it that way.
    butSaveTemplate->setEnabled(false);
    butSaveAs = control<QPushButton>(panDesigner, "butSaveAs", QStringLiteral("Save As"),
        QStringLiteral("Save the current definition as a report"));
    butLoadTmplt = control<QPushButton>(panDesigner, "butLoadTmplt", QStringLiteral("Re-Load Template"));
    butRefreshList = control<QPushButton>(panDesigner, "butRefreshList", QStringLiteral("Refresh"),
        QStringLiteral("Refresh the report select list"));
    for (QPushButton *b : { butSaveTemplate, butSaveAs, butLoadTmplt, butRefreshList })
        designerBar->addWidget(b);
    designerBar->addStretch();
    designer->addLayout(designerBar);
    memoIn = new QPlainTextEdit(panDesigner);
    memoIn->setObjectName(QStringLiteral("memoIn"));
    memoIn->setLineWrapMode(QPlainTextEdit::NoWrap);
    memoIn->setFont(QFont(QStringLiteral("monospace")));
    designer->addWidget(memoIn);
    layout->addWidget(panDesigner, 1);

    connect(butGenerateReport, &QPushButton::clicked, this, &TformReports::butGenerateClick);
    connect(chkDesignMode, &QCheckBox::clicked, this, &TformReports::chkDesignModeClick);
    connect(butSaveTemplate, &QPushButton::clicked, this, &TformReports::butSaveTemplateClick);
    connect(butSaveAs, &QPushButton::clicked, this, &TformReports::butSaveAsClick);
    connect(butLoadTmplt, &QPushButton::clicked, this, &TformReports::butLoadTmpltClick);
    connect(butRefreshList, &QPushButton::clicked, this, &TformReports::FillReportList);
    // Any change to the text enables saving. showSource blocks this signal, so loading or
    // generating does not count as an edit.
    connect(memoIn, &QPlainTextEdit::textChanged, this, [this] { butSaveTemplate->setEnabled(true); });

    // FormCreate
    ReportRun::EnsureFolders(m_programFolder);
    FillReportList();
    // Selects the first template when there is one. With an empty folder the list stays empty, and
    // generating then reports the folder.
    if (cmbReports->count() > 0)
        cmbReports->setCurrentIndex(0);
    // Without a script host neither services nor output exist: butGenerateClick then refuses with
    // an error, and loading a template only shows its text.
    if (scriptHost) {
        m_services = std::make_unique<ProgramReportServices>(*scriptHost);
        // The output holds the services, and m_output is declared after m_services, so it is
        // destroyed first.
        m_output = std::make_unique<HTMLoutput>(*m_services, QString());
    }
    panDesigner->hide();
    layout->activate();
    // With the designer hidden, the height shrinks to what the toolbar and chooser row need; the
    // width stays at 640.
    resize(width(), sizeHint().height());
}

TformReports::~TformReports()
{
    // The viewer is made without a parent, so it is deleted here. QPointer is null if it was
    // already destroyed, and deleting null does nothing.
    delete m_viewer;
}

void TformReports::FillReportList()
{
    // The chosen name is remembered so that a refresh keeps it selected while the template still
    // exists, even when new templates shift its index.
    const QString chosen = cmbReports->currentText();
    cmbReports->clear();
    cmbReports->addItems(ReportRun::TemplateNames(m_programFolder));
    const int index = cmbReports->findText(chosen);
    if (index >= 0)
        cmbReports->setCurrentIndex(index);
}

void TformReports::RunReport(const QString &templateName)
{
    FillReportList();
    // An empty name passes -1 so that the window is shown. MatchFixedString compares without case
    // unless MatchCaseSensitive is added. A name not in the list also gives -1.
    runAt(templateName.isEmpty() ? -1 : cmbReports->findText(templateName, Qt::MatchFixedString));
}

void TformReports::RunFirstReport()
{
    FillReportList();
    // Unlike a report asked for by name, the first one is made with the window in view.
    WindowKeeper::bringForward(*this);
    // An empty folder gives -1, so the window is shown and nothing is generated.
    runAt(cmbReports->count() > 0 ? 0 : -1);
}

void TformReports::runAt(int index)
{
    // No template of that name leaves none selected, for the user to choose; either way the result goes to
    // the browser.
    cmbReports->setCurrentIndex(index);
    chkShowBrowser->setChecked(true);
    if (index < 0) {
        show();
        raise();
        return;
    }
    butGenerateClick();
}

void TformReports::butGenerateClick()
{
    const QString name = cmbReports->currentText();
    // The template check comes before the script-host check, so a missing template is reported
    // first.
    if (name.isEmpty()) {
        Dialogs::notice(
            QStringLiteral("There is no report template in the folder \"%1\".")
                .arg(QDir(m_programFolder).filePath(QString::fromLatin1(ReportRun::templateFolder))));
        return;
    }
    // Null only when no script host existed when the window was made.
    if (!m_output) {
        Dialogs::error(QStringLiteral("Reports need the game database and its scripts."));
        return;
    }
    // Generation reads the template from its file; unsaved edits would be replaced without a word, also
    // when the designer was hidden after they were made.
    if (butSaveTemplate->isEnabled()
        && !Dialogs::confirm(QStringLiteral("The template source has unsaved edits. Generate from the saved "
                                            "file and discard them?")))
        return;
    QString text;
    // Whatever template text Generate put into text is shown in the designer, whatever the result.
    // An empty text leaves the designer and its unsaved state untouched.
    const ReportRun::Result run = generateShowingProgress(name, text);
    if (!text.isEmpty())
        showSource(text);
    // A cancelled run ends without any message.
    if (run.cancelled)
        return;
    if (!run.ok) {
        // The user's own Stop is no fault.
        if (run.stopped)
            Dialogs::information(run.message);
        else
            Dialogs::error(run.message);
        return;
    }
    // A non-empty answer from TooLargePage keeps the page from the browser. The size shows in MB
    // with one decimal, e.g. 12900000 bytes gives 12.3, while the limit is divided as whole
    // numbers and drops any fraction.
    if (chkShowBrowser->isChecked() && !TCppWebBrowser::TooLargePage(run.outputPath).isEmpty()) {
        // Kept on disk for a browser that can take it; the program's own would not.
        Dialogs::warning(QStringLiteral("The report %1 was written to %2, but it has %3 MB, more than the "
                                        "program's browser shows (%4 MB at most). Open it in another browser.")
                             .arg(name, run.outputPath)
                             .arg(double(QFileInfo(run.outputPath).size()) / (1024 * 1024), 0, 'f', 1)
                             .arg(TCppWebBrowser::maxPageBytes / (1024 * 1024)));
    } else if (chkShowBrowser->isChecked()) {
        // Shown only when the box is ticked; otherwise the report just stays at outputPath.
        showReport(run.outputPath);
    }
    // One message for the report, however many records its failing tag ran for.
    if (!run.scriptErrors.isEmpty())
        Dialogs::warning(QStringLiteral("The report %1 was generated, but a script in it failed:\n%2")
                             .arg(name, run.scriptErrors));
    // Loose ends of a template are read leniently; the designer is told how.
    if (chkDesignMode->isChecked() && !run.warnings.isEmpty())
        Dialogs::warning(QStringLiteral("The report %1 was generated as its template reads:\n%2")
                             .arg(name, run.warnings.join(u'\n')));
}

ReportRun::Result TformReports::generateShowingProgress(const QString &name, QString &text)
{
    // A report that takes a while shows that it is being made, keeps the program painted and can be
    // stopped; a quick one shows nothing. The time counts from the first record: a query tag's filter
    // dialog, answered before, is the user's time. The progress is made only when it is shown, so that
    // nothing of it comes up over that dialog.
    std::unique_ptr<QProgressDialog> progress;
    QElapsedTimer clock;
    qint64 lastLook = 0;
    // The callback captures progress, clock and lastLook by reference, so it must not run after
    // this function returns.
    m_services->SetProgress([&] {
        if (!clock.isValid())
            clock.start();
        // With the 400 ms delay, a call at 390 ms returns true at once. A call at 410 ms makes the
        // dialog and pumps events, and the next pump waits until 460 ms.
        const qint64 now = clock.elapsed();
        // Asked at every record: the program is kept painted about twenty times a second.
        if (now < progressDelayMs || now - lastLook < 50)
            return true;
        lastLook = now;
        if (!progress) {
            // A range of 0 to 0 makes Qt show a busy indicator instead of a percentage.
            progress = std::make_unique<QProgressDialog>(
                QStringLiteral("Generating the report %1...").arg(name), QStringLiteral("Stop"), 0, 0, this);
            progress->setObjectName(QStringLiteral("progress"));
            progress->setWindowTitle(QStringLiteral("Reports"));
            // Application modal, so nothing else in the program can be used while processEvents
            // runs, yet its Stop button still works.
            progress->setWindowModality(Qt::ApplicationModal);
            // A zero minimum duration shows it at once, since the clock has already counted the
            // delay.
            progress->setMinimumDuration(0);
            progress->show();
        }
        // Pumping events lets a Stop click be seen: wasCanceled then returns true, and the
        // callback answers false to ask the generator to stop.
        QCoreApplication::processEvents();
        return !progress->wasCanceled();
    });
    // The guard clears the callback on every exit, an exception from Generate included, so the
    // captured locals are never reached afterwards.
    const auto done = qScopeGuard([this] { m_services->SetProgress({}); });
    return ReportRun::Generate(*m_output, *m_services, m_programFolder, name, &text);
}

void TformReports::showReport(const QString &path)
{
    // The browser command takes a path relative to the program folder: folder /p and output
    // /p/report_output/a.htm give report_output/a.htm.
    const QString relative = QDir(m_programFolder).relativeFilePath(path);
    // Falls back to the window's own viewer when there is no manager or the manager does not
    // execute the command.
    if (manager && manager->ExecuteCommand(QStringLiteral("ShowBrowser:") + relative))
        return;
    // The viewer is made once and reused for later reports.
    if (!m_viewer)
        m_viewer = new ReportViewer;
    m_viewer->ShowFile(path);
}

void TformReports::showSource(const QString &text)
{
    // Signals are blocked so that replacing the text does not enable saving through textChanged.
    // The shown text then counts as saved.
    const QSignalBlocker quiet(memoIn);
    memoIn->setPlainText(text);
    butSaveTemplate->setEnabled(false);
}

void TformReports::butLoadTmpltClick()
{
    const QString name = cmbReports->currentText();
    // A name that IsPlainFileName rejects ends the load without a message.
    if (!ReportRun::IsPlainFileName(name))
        return;
    QString text;
    if (const SysResult read = ReportRun::ReadTemplate(m_programFolder, name, text); !read.ok) {
        Dialogs::error(read.message);
        return;
    }
    showSource(text);
    // Without a script host the text is only shown, not parsed for warnings.
    if (!m_output)
        return;
    QStringList warnings;
    try {
        // LoadTemplate parses the text into the output to collect warnings. If it throws
        // ReportCancelled, the warnings are dropped without a message.
        ReportRun::LoadTemplate(*m_output, *m_services, text, &warnings);
    } catch (const ReportCancelled &) {
        return;
    }
    if (!warnings.isEmpty())
        Dialogs::warning(
            QStringLiteral("The report template %1 reads as follows:\n%2").arg(name, warnings.join(u'\n')));
}

void TformReports::butSaveTemplateClick()
{
    const QString name = cmbReports->currentText();
    if (!ReportRun::IsPlainFileName(name))
        return;
    // Overwrites the chosen template. A failed write leaves the save button enabled, so the edits
    // still count as unsaved.
    if (const SysResult written
        = TextFile::write(ReportRun::TemplatePath(m_programFolder, name), memoIn->toPlainText());
        !written.ok) {
        Dialogs::error(written.message);
        return;
    }
    butSaveTemplate->setEnabled(false);
}

void TformReports::butSaveAsClick()
{
    const std::optional<QString> answer
        = Dialogs::inputText(QStringLiteral("Save New Report"), QStringLiteral("Report Name"), QString());
    // A cancelled input dialog gives no value, and an empty answer is treated the same way.
    if (!answer || answer->isEmpty())
        return;
    // Only a plain file name may be written, so a saved template always lands in the templates
    // folder.
    const QString fileName = ReportRun::SaveAsFileName(*answer);
    if (!ReportRun::IsPlainFileName(fileName)) {
        Dialogs::error(QStringLiteral("\"%1\" is not a file name: a report is saved in the folder \"%2\".")
                           .arg(*answer, QString::fromLatin1(ReportRun::templateFolder)));
        return;
    }
    if (const SysResult written
        = TextFile::write(ReportRun::TemplatePath(m_programFolder, fileName), memoIn->toPlainText());
        !written.ok) {
        Dialogs::error(written.message);
        return;
    }
    // The list is refilled so the new template appears. FillReportList keeps the previously chosen
    // name selected, not the new one.
    FillReportList();
    butSaveTemplate->setEnabled(false);
}

void TformReports::chkDesignModeClick()
{
    // The window grows and shrinks by the designer, so the rest keeps its size.
    const int spacing = layout()->spacing();
    // Each branch also checks the pane, so a click that would not change the pane's state does
    // nothing.
    if (chkDesignMode->isChecked() && panDesigner->isHidden()) {
        const int rest = height();
        panDesigner->show();
        // activate makes the layout take the shown pane into account before the resize.
        layout()->activate();
        // A window 120 high, with spacing 6 and the stored 329, grows to 455.
        resize(width(), rest + spacing + m_designerHeight);
    } else if (!chkDesignMode->isChecked() && !panDesigner->isHidden()) {
        // The pane's actual height is stored so that showing it again restores the size the user
        // left.
        m_designerHeight = panDesigner->height();
        // Computed before hiding, from the pane's current height: 455 - 329 - 6 = 120.
        const int rest = height() - m_designerHeight - spacing;
        panDesigner->hide();
        layout()->activate();
        resize(width(), rest);
    }
}
