#pragma once

#include "qordesk/campaign/screens/CampaignScreensGlobal.h"
#include "qordesk/campaign/ReportRun.h"
#include "qordesk/campaign/screens/ReportViewer.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class HTMLoutput;
class ProgramReportServices;
class QCheckBox;
class QComboBox;
class QORtoolbar;
class QPlainTextEdit;
class QPushButton;

// "Reports Viewer/Designer": lists the templates of the folder "reports", generates the chosen one into
// "report_output" and shows it; in design mode edits, saves and saves-as templates.
class QORDESK_CAMPAIGN_SCREENS_EXPORT TformReports : public QWidget
{
    Q_OBJECT
public:
    // programFolder holds "reports" and "report_output"; both are made when missing.
    explicit TformReports(const QString &programFolder, QWidget *parent = nullptr);
    ~TformReports() override;

    // Generates the report the list shows; writes it and, with "Report to Browser", shows it.
    void butGenerateClick();
    // How long a report is made before its progress, with a Stop, shows.
    static inline int progressDelayMs = 400;
    // Selects the template (case ignored), ticks "Report to Browser" and generates; shows the window
    // instead when there is no such template.
    void RunReport(const QString &templateName);
    // The same for the first template of the list.
    void RunFirstReport();
    void FillReportList();
    void butLoadTmpltClick();
    void butSaveTemplateClick();
    void butSaveAsClick();
    void chkDesignModeClick();

    // Where the last generated report is shown when the program has no browser window.
    ReportViewer *Viewer() const { return m_viewer; }

    QORtoolbar *tbTab = nullptr;
    QWidget *panTop = nullptr;
    QComboBox *cmbReports = nullptr;
    QPushButton *butGenerateReport = nullptr;
    QCheckBox *chkDesignMode = nullptr;
    QCheckBox *chkShowBrowser = nullptr;
    QCheckBox *chkStayOnTop = nullptr;
    QWidget *panDesigner = nullptr;
    QPushButton *butSaveTemplate = nullptr;
    QPushButton *butSaveAs = nullptr;
    QPushButton *butLoadTmplt = nullptr;
    QPushButton *butRefreshList = nullptr;
    QPlainTextEdit *memoIn = nullptr;

private:
    void runAt(int index);
    ReportRun::Result generateShowingProgress(const QString &name, QString &text);
    void showSource(const QString &text);
    void showReport(const QString &path);

    QString m_programFolder;
    int m_designerHeight = 329;
    std::unique_ptr<ProgramReportServices> m_services;
    std::unique_ptr<HTMLoutput> m_output;
    QPointer<ReportViewer> m_viewer;
};
