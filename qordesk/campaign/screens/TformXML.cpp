/*
 * A window that writes one chosen XML export source as text into a read-only memo, then saves or
 * views it, and asks for a file to import. The constructor lists the direct TXMLsource children of
 * a Tdm_XML module by object name. butGenerateClick looks the selected entry up by that name, sets
 * TXMLsource's static image counter, output folder, image widget and data source, lets the source
 * dump its lines, then clears the pointers. m_outputPath follows the last generation and is where
 * Button3Click saves before viewing. Closing only hides the window, so the memo and path survive.
 */
#include "qordesk/campaign/screens/TformXML.h"

#include "qordesk/campaign/screens/ReportViewer.h"
#include "qordesk/campaign/screens/Tdm_XML.h"

#include "platform/db/TDataSource.h"
#include "platform/sys/Dialogs.h"
#include "platform/sys/TextFile.h"
#include "platform/ui/TDBImage.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/records/CurrentCreatureKeeper.h"
#include "qordesk/core/services/QORmanager.h"
#include "qorparts/TXMLsource.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString programFolder()
{
    // Without a manager the process's current directory stands in for the program folder.
    return manager ? manager->WorkingDir() : QDir::currentPath();
}

QString xmlFolder()
{
    return QDir(programFolder()).filePath(QStringLiteral("xml"));
}

} // namespace

TformXML::TformXML(QWidget *parent)
    : QWidget(parent)
    , m_outputPath(QDir(xmlFolder()).filePath(QStringLiteral("output")))
{
    setObjectName(QStringLiteral("formXML"));
    setWindowTitle(QStringLiteral("XML output"));
    resize(700, 520);
    auto *layout = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    cmbXMLs = new QListWidget(this);
    cmbXMLs->setObjectName(QStringLiteral("cmbXMLs"));
    left->addWidget(cmbXMLs, 1);
    auto pushButton = [this, left](const char *name, const QString &caption) {
        auto *made = new QPushButton(caption, this);
        made->setObjectName(QLatin1String(name));
        left->addWidget(made);
        return made;
    };
    butGenerate = pushButton("butGenerate", QStringLiteral("Generate Output"));
    Button2 = pushButton("Button2", QStringLiteral("Save To File"));
    Button3 = pushButton("Button3", QStringLiteral("View"));
    Button4 = pushButton("Button4", QStringLiteral("Import XML"));
    Button1 = pushButton("Button1", QStringLiteral("Close"));
    layout->addLayout(left);
    dbimage = new TDBImage(this);
    dbimage->setObjectName(QStringLiteral("dbimage"));
    // Never shown: dbimage and ds exist only to be handed to TXMLsource while a source is written.
    dbimage->hide();
    ds = new TDataSource(this);
    ds->setObjectName(QStringLiteral("ds"));
    memo = new QPlainTextEdit(this);
    memo->setObjectName(QStringLiteral("memo"));
    memo->setReadOnly(true);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(memo, 3);

    connect(butGenerate, &QPushButton::clicked, this, &TformXML::butGenerateClick);
    connect(Button1, &QPushButton::clicked, this, &QWidget::close);
    connect(Button2, &QPushButton::clicked, this, &TformXML::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TformXML::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TformXML::Button4Click);

    m_sources = new Tdm_XML(this);
    // Only direct children are listed, the same search selectedSource uses, so each list entry can
    // be found again by its text.
    for (const TXMLsource *source :
        m_sources->findChildren<TXMLsource *>(QString(), Qt::FindDirectChildrenOnly))
        cmbXMLs->addItem(source->objectName());
}

TformXML::~TformXML() = default;

void TformXML::closeEvent(QCloseEvent *event)
{
    // The close is refused and the window only hidden, keeping the generated text and m_outputPath
    // for the next show.
    hide();
    event->ignore();
}

QString TformXML::RootName(const QString &tagName)
{
    return TXMLsource::pluralOf(tagName);
}

TXMLsource *TformXML::selectedSource() const
{
    // The list keeps a current row once it had the focus, also when nothing is selected.
    const QListWidgetItem *item = cmbXMLs->currentItem();
    // A current item that is not selected gives null, so Generate does nothing until a row is
    // actually chosen.
    return item && item->isSelected()
        ? m_sources->findChild<TXMLsource *>(item->text(), Qt::FindDirectChildrenOnly)
        : nullptr;
}

void TformXML::butGenerateClick()
{
    TXMLsource *source = selectedSource();
    if (!source)
        return;
    // These statics are shared by all TXMLsource objects: the image counter restarts at 0 for each
    // generation and output goes under the xml folder.
    TXMLsource::imageCount = 0;
    TXMLsource::outputDir = xmlFolder();
    // The image's data field is cleared before the widget is handed over, so no field from an
    // earlier run stays bound.
    dbimage->SetDataField(QString());
    TXMLsource::dbImage = dbimage;
    TXMLsource::dbDataSource = ds;
    const QString root = RootName(source->XMLtagName());
    // Example: a source with tag "Skill" gives root "Skills" and the file xml/Skills.xml.
    m_outputPath = QDir(xmlFolder()).filePath(root + QStringLiteral(".xml"));
    // The declaration already ends in "\n", so joining with newlines leaves an empty line after
    // it.
    QStringList lines { QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") };
    {
        // The keeper over dmDb is scoped to the dump alone and ends before the statics are
        // cleared.
        const CurrentCreatureKeeper keepCurrentCreature(dmDb);
        source->dumpXML(root, &lines, true);
    }
    // The statics point into this window only while it writes.
    dbimage->SetDataSource(nullptr);
    TXMLsource::dbImage = nullptr;
    TXMLsource::dbDataSource = nullptr;
    memo->setPlainText(lines.join(u'\n'));
}

bool TformXML::saveTo(const QString &path)
{
    // Missing folders on the path are created first; a failed write is shown as an error and gives
    // false.
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (const SysResult written = TextFile::write(path, memo->toPlainText() + u'\n'); !written.ok) {
        Dialogs::error(written.message);
        return false;
    }
    return true;
}

QString TformXML::Button2Click()
{
    const DialogRequest request { DialogKind::Window, QStringLiteral("Save To File"), QString(),
        m_outputPath };
    // The lambda shows a save dialog starting at m_outputPath and answers Ok with the first chosen
    // file; a cancelled dialog returns a default DialogAnswer.
    const DialogAnswer answer = Dialogs::answerOrShow(request, [this] {
        QFileDialog dialog(
            this, QStringLiteral("Save To File"), m_outputPath, QStringLiteral("XML files (*.xml)"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("xml"));
        DialogAnswer shown;
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
            shown.result = DialogResult::Ok;
            shown.input = dialog.selectedFiles().constFirst();
        }
        return shown;
    });
    // Anything but Ok, or Ok without input, gives an empty path and nothing is saved.
    QString path = answer.result == DialogResult::Ok ? answer.input.value_or(QString()) : QString();
    if (path.isEmpty())
        return QString();
    // A name typed without an extension is an XML file all the same.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".xml");
    // Example: "out/skills" is saved as "out/skills.xml"; a failed write returns an empty string.
    return saveTo(path) ? path : QString();
}

void TformXML::Button3Click()
{
    // Viewing always saves to m_outputPath first, which is "xml/output" before any generation; a
    // failed save stops here.
    if (!saveTo(m_outputPath))
        return;
    // The browser command gets the path relative to the program folder, e.g. "xml/Skills.xml".
    const QString relative = QDir(programFolder()).relativeFilePath(m_outputPath);
    // When the manager runs the browser command nothing more is done; otherwise the memo text goes
    // to the report viewer.
    if (manager && manager->ExecuteCommand(QStringLiteral("ShowBrowser:") + relative))
        return;
    // One viewer is shared across calls; the QPointer turns null if that viewer is deleted, and a
    // new one is then made with this window as parent.
    static QPointer<ReportViewer> viewer;
    if (!viewer)
        viewer = new ReportViewer(this);
    // The Window flag makes the child viewer its own top-level window instead of drawing inside
    // this one.
    viewer->setWindowFlag(Qt::Window);
    viewer->setPlainText(memo->toPlainText());
    viewer->setWindowTitle(QFileInfo(m_outputPath).fileName());
    viewer->show();
    viewer->raise();
}

QString TformXML::Button4Click()
{
    Dialogs::notice(QStringLiteral("Not properly implemented"));
    // The file is asked for and then left alone: there is no reader of the interchange text.
    const DialogRequest request { DialogKind::Window, QStringLiteral("Import XML"), QString(), xmlFolder() };
    const DialogAnswer answer = Dialogs::answerOrShow(request, [this] {
        DialogAnswer shown;
        const QString file = QFileDialog::getOpenFileName(
            this, QStringLiteral("Import XML"), xmlFolder(), QStringLiteral("XML files (*.xml)"));
        if (!file.isEmpty()) {
            shown.result = DialogResult::Ok;
            shown.input = file;
        }
        return shown;
    });
    // Only the chosen path is returned; the file is not opened or read.
    return answer.result == DialogResult::Ok ? answer.input.value_or(QString()) : QString();
}
