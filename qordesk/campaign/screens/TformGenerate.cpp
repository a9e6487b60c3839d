/*
 * The Generators window. A TGenMgr loaded from the "tables" folder under the program's folder
 * supplies categories and their generators. Picking a category refills the generator list, picking
 * a generator loads its source, and each of those steps ends in one roll with the chosen count.
 * butGenerateClick builds the HTML page with ResultPage, writes it whole to gen_out.html and shows
 * it in the browser, or a shortened page from ShownPage when it is too large. The Source page
 * passes edited text back to the generator. RunTextGenerator lets other code run a named generator
 * through this window, opening the window through the manager when it is not there.
 */
#include "qordesk/campaign/screens/TformGenerate.h"

#include "qordesk/campaign/HtmlText.h"
#include "qordesk/campaign/TGenCat.h"
#include "qordesk/campaign/TGenGenerator.h"
#include "qordesk/campaign/TGenMgr.h"

#include "platform/sys/Dialogs.h"
#include "platform/sys/TextFile.h"
#include "platform/ui/TCppWebBrowser.h"
#include "qordesk/core/services/QORmanager.h"
#include "qordesk/shell/ScreenService.h"
#include "qorparts/QORtoolbar.h"

#include <QCloseEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

TformGenerate *formGenerate = nullptr;

namespace {

QString programFolder()
{
    // With no manager the process's current directory is used, so tables and gen_out.html are
    // looked for there.
    return manager ? manager->WorkingDir() : QDir::currentPath();
}

} // namespace

TformGenerate::TformGenerate(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("formGenerate"));
    setWindowTitle(QStringLiteral("Generators"));
    resize(760, 520);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    tbTabGroup = new QORtoolbar(this);
    tbTabGroup->setObjectName(QStringLiteral("tbTabGroup"));
    tbTabGroup->addButton(QStringLiteral("Close"));
    tbTabGroup->addButton(QStringLiteral("Dock"))->setToolTip(QStringLiteral("Dock/Undock"));
    tbTabGroup->addButton(QStringLiteral("Help:tutorial/tutorial.html"));
    QAction *run = tbTabGroup->addAction(QStringLiteral("Run"));
    run->setToolTip(QStringLiteral("Run Selected Generator"));
    connect(run, &QAction::triggered, this, &TformGenerate::butGenerateClick);
    tbTabGroup->addWidget(new QLabel(QStringLiteral("  Generators  "), tbTabGroup));
    layout->addWidget(tbTabGroup);

    auto *body = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Categories"), this));
    lstCat = new QListWidget(this);
    lstCat->setObjectName(QStringLiteral("lstCat"));
    lstCat->setToolTip(QStringLiteral("Select Generator Category"));
    left->addWidget(lstCat, 1);
    left->addWidget(new QLabel(QStringLiteral("Generators"), this));
    lstGen = new QListWidget(this);
    lstGen->setObjectName(QStringLiteral("lstGen"));
    lstGen->setToolTip(QStringLiteral("Select Generator"));
    left->addWidget(lstGen, 2);
    butGenerate = new QPushButton(QStringLiteral("Generate"), this);
    butGenerate->setObjectName(QStringLiteral("butGenerate"));
    butGenerate->setToolTip(QStringLiteral("Run Selected Generator"));
    edGenEdit = new QLineEdit(this);
    edGenEdit->setObjectName(QStringLiteral("edGenEdit"));
    edGenEdit->setToolTip(QStringLiteral("Selected Generator"));
    edGenEdit->setReadOnly(true);
    edNum = new QSpinBox(this);
    edNum->setObjectName(QStringLiteral("edNum"));
    edNum->setToolTip(QStringLiteral("Number of times to Generate"));
    // Each click rolls from 1 to 1000 times.
    edNum->setRange(1, 1000);
    edNum->setValue(1);
    auto *run2 = new QHBoxLayout;
    run2->addWidget(butGenerate);
    run2->addWidget(edNum);
    left->addLayout(run2);
    left->addWidget(edGenEdit);
    body->addLayout(left, 1);

    pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("pages"));
    // Made without a parent; addTab gives it the tab widget as its parent. Links in the result are
    // not followed on click.
    webBrowse = new QTextBrowser;
    webBrowse->setObjectName(QStringLiteral("webBrowse"));
    webBrowse->setOpenLinks(false);
    pages->addTab(webBrowse, QStringLiteral("Result"));
    // Never shown: it keeps the plain text of the page that was last shown.
    result = new QPlainTextEdit(this);
    result->setObjectName(QStringLiteral("result"));
    result->hide();
    auto *sourcePage = new QWidget;
    auto *sourceLayout = new QVBoxLayout(sourcePage);
    source = new QPlainTextEdit(sourcePage);
    source->setObjectName(QStringLiteral("source"));
    source->setLineWrapMode(QPlainTextEdit::NoWrap);
    sourceLayout->addWidget(source);
    auto *sourceButtons = new QHBoxLayout;
    butSrcReload = new QPushButton(QStringLiteral("Re-Load"), sourcePage);
    butSrcReload->setObjectName(QStringLiteral("butSrcReload"));
    butSrcReload->setToolTip(QStringLiteral("Load edit changes"));
    butSrcSave = new QPushButton(QStringLiteral("Save"), sourcePage);
    butSrcSave->setObjectName(QStringLiteral("butSrcSave"));
    butSrcSave->setToolTip(QStringLiteral("Save edit changes"));
    sourceButtons->addWidget(butSrcReload);
    sourceButtons->addWidget(butSrcSave);
    sourceButtons->addStretch();
    sourceLayout->addLayout(sourceButtons);
    pages->addTab(sourcePage, QStringLiteral("Source"));
    body->addWidget(pages, 3);
    layout->addLayout(body, 1);

    // The lists follow the keyboard as well as the mouse.
    connect(lstCat, &QListWidget::currentItemChanged, this, &TformGenerate::lstCatClick);
    connect(lstGen, &QListWidget::currentItemChanged, this, &TformGenerate::lstGenClick);
    connect(butGenerate, &QPushButton::clicked, this, &TformGenerate::butGenerateClick);
    connect(butSrcReload, &QPushButton::clicked, this, &TformGenerate::butSrcReloadClick);
    connect(butSrcSave, &QPushButton::clicked, this, &TformGenerate::butSrcSaveClick);
    // Set before the generators are loaded, so it already points here while the lists are first
    // filled below.
    formGenerate = this;

    // FormCreate
    m_generators = std::make_unique<TGenMgr>(QDir(programFolder()).filePath(QStringLiteral("tables")),
        [](int n) { return n > 0 ? int(QRandomGenerator::global()->bounded(n)) : 0; });
    lstCat->addItems(m_generators->CategoryNames());
    {
        // One roll as the window opens: a generator's file problems are named only by the roll that loads it.
        const QSignalBlocker quiet(lstCat);
        if (lstCat->count() > 0)
            lstCat->setCurrentRow(0);
    }
    lstCatClick();
}

TformGenerate::~TformGenerate()
{
    if (formGenerate == this)
        formGenerate = nullptr;
}

void TformGenerate::closeEvent(QCloseEvent *event)
{
    ScreenService::CloseAction action = ScreenService::CloseAction::None;
    QWidget *self = this;
    ScreenService::CloseScreen(action, self);
    event->accept();
}

void TformGenerate::lstCatClick()
{
    {
        // Refilled quietly and rolled once below, so the page keeps what the first roll had to say.
        const QSignalBlocker quiet(lstGen);
        // Clearing and refilling with signals blocked keeps lstGenClick, and so a roll, from
        // running for each change.
        lstGen->clear();
        if (const QListWidgetItem *chosen = lstCat->currentItem()) {
            if (const TGenCat *category = m_generators->FindCategory(chosen->text())) {
                lstGen->addItems(category->GeneratorNames());
                if (lstGen->count() > 0)
                    lstGen->setCurrentRow(0);
            }
        }
    }
    // Called even when the list stayed empty, which clears the selection and disables Generate.
    lstGenClick();
}

void TformGenerate::lstGenClick()
{
    edGenEdit->clear();
    // Cleared first so a name that matches no generator leaves none selected, and the roll below
    // returns at once.
    m_selected = nullptr;
    butGenerate->setEnabled(false);
    const QListWidgetItem *category = lstCat->currentItem();
    const QListWidgetItem *generator = lstGen->currentItem();
    if (category && generator) {
        if (const TGenCat *found = m_generators->FindCategory(category->text()))
            m_selected = found->FindGenerator(generator->text());
        if (m_selected) {
            source->setPlainText(m_selected->SourceText());
            edGenEdit->setText(m_selected->Name());
            butGenerate->setEnabled(true);
        }
    }
    // Every change of generator ends in a roll with the current count.
    butGenerateClick();
}

QString TformGenerate::ResultPage(TGenMgr &generators, TGenGenerator &generator, int count)
{
    // Rolls are separated by rules, their output set in a smaller font, with any problems appended
    // after the font ends.
    QString page = QStringLiteral("<font size=-1>");
    QStringList problems;
    // Each roll lists the same first problems; the most any roll left unlisted is told.
    int moreProblems = 0;
    for (int run = 0; run < count; ++run) {
        // Each roll is bounded; many rolls of a large table together could still fill the memory and
        // hold the window for minutes.
        if (page.size() > TGenMgr::maxRollChars && run > 0) {
            problems << QStringLiteral(
                "%1 of the %2 rolls %3 more than %4 characters of text, so the rest were not.")
                            .arg(run)
                            .arg(count)
                            .arg(run == 1 ? QStringLiteral("was made: it wrote")
                                          : QStringLiteral("were made: together they wrote"))
                            .arg(QLocale(QLocale::English).toString(qlonglong(TGenMgr::maxRollChars)));
            break;
        }
        if (run > 0)
            page += QStringLiteral("<hr>");
        // Item texts may hold HTML of their own, so they go in as they are.
        page += generator.RollGroup(QStringLiteral("Start"));
        // Problems are kept once each, in the order they first appear across rolls.
        for (const QString &problem : generators.Problems())
            if (!problems.contains(problem))
                problems << problem;
        // The most that any single roll left unlisted, not their sum, since each roll lists the
        // same first ones.
        moreProblems = qMax(moreProblems, generators.MoreProblems());
    }
    page += QStringLiteral("</font>");
    if (moreProblems > 0)
        problems << QStringLiteral("... and %1 more.").arg(moreProblems);
    if (!problems.isEmpty())
        page += QStringLiteral("<p><b>Problems:</b><br>") + HtmlEscape(problems.join(u'\n'))
            + QStringLiteral("</p>");
    return page;
}

QString TformGenerate::ShownPage(const QString &page)
{
    // Pages up to maxShownChars are shown as they are.
    if (page.size() <= maxShownChars)
        return page;
    // Laying out megabytes of text would hold the window for minutes; the page is whole in the file.
    const qsizetype problems = page.lastIndexOf(QStringLiteral("<p><b>Problems:</b>"));
    return QStringLiteral("<p>The result has %1 characters, too many to show here; it is whole in gen_out.html.</p>")
               .arg(QLocale(QLocale::English).toString(qlonglong(page.size())))
        + (problems >= 0 ? page.mid(problems) : QString());
}

void TformGenerate::butGenerateClick()
{
    if (!m_selected)
        return;
    const QString page = ResultPage(*m_generators, *m_selected, edNum->value());
    const QString shown = ShownPage(page);
    // The shown text is kept in the hidden result box.
    result->setPlainText(shown);
    source->setPlainText(m_selected->SourceText());
    const QString path = QDir(programFolder()).filePath(QStringLiteral("gen_out.html"));
    // When the file cannot be written, the error is shown and the browser keeps its earlier page.
    if (const SysResult written = TextFile::write(path, page); !written.ok) {
        // The program's own words, with the cause, which is seldom the speed.
        Dialogs::error(QStringLiteral("You're generating too quickly...\n\n") + written.message);
        return;
    }
    const QUrl file = QUrl::fromLocalFile(path);
    // The sizes differ only when ShownPage cut the page, so the cut page is shown directly instead
    // of the file.
    if (shown.size() != page.size())
        webBrowse->setHtml(shown);
    else if (const QString tooLarge = TCppWebBrowser::TooLargePage(path); !tooLarge.isEmpty())
        webBrowse->setHtml(tooLarge);
    else if (webBrowse->source() == file)
        webBrowse->reload();
    else
        webBrowse->setSource(file);
}

namespace {

// An edited source that cannot be taken is an error; one that reads with dead items is worth a word.
void reportSourceRead(const TGenGenerator &generator, const SysResult &result)
{
    // A failed read shows its message as an error; a read that worked but found problems shows
    // them, one per line, as a notice.
    if (!result.ok)
        Dialogs::error(result.message);
    else if (!generator.ReadProblems().isEmpty())
        Dialogs::notice(generator.ReadProblems().join(u'\n'));
}

} // namespace

void TformGenerate::butSrcReloadClick()
{
    if (!m_selected)
        return;
    // Re-Load hands the edited text to Load and Save hands it to Save; both report their result
    // the same way.
    reportSourceRead(*m_selected, m_selected->Load(source->toPlainText()));
}

void TformGenerate::butSrcSaveClick()
{
    if (!m_selected)
        return;
    reportSourceRead(*m_selected, m_selected->Save(source->toPlainText()));
}

QString RunTextGenerator(const QString &category, const QString &generator)
{
    // With no window yet, the manager is asked to show the screen, which is expected to make it
    // and set formGenerate.
    if (!formGenerate && manager)
        manager->ShowScreen(QStringLiteral("TformGenerate"), false, true);
    // Still no window, so there is no generator to run and an empty string comes back.
    if (!formGenerate)
        return QString();
    // The named category's named generator runs through the window's own TGenMgr.
    return formGenerate->Generators().Generate(category, generator);
}
