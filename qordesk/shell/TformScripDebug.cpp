/*
 * Shows a script error in a window that blocks the program until the window is hidden.
 * ShowScriptError makes the one window on first use and passes each error to ShowError. ShowError
 * fills the location fields and a numbered listing, and remembers the listed text and its first
 * line number for butShowSourceClick. It then either lets the dialog hook answer or shows the
 * window and pumps events until the window is hidden or destroyed. The toolbar's Close and Quit
 * Program actions end that wait by hiding the window.
 */
#include "qordesk/shell/TformScripDebug.h"

#include "platform/script/TDCScripter.h"
#include "platform/sys/DialogHook.h"
#include "platform/sys/Dialogs.h"
#include "qordesk/core/services/DatabaseOpener.h"
#include "qordesk/core/services/QORmanager.h"
#include "qordesk/shell/ProgramClosing.h"
#include "qordesk/shell/TformMain.h"
#include "qorparts/QORtoolbar.h"

#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QPointer<TformScripDebug> formScripDebug;

QString numbered(int number, const QString &line)
{
    // Numbers are zero-padded to four digits: 7 with the line "x = 1" gives "0007:  x = 1".
    return QStringLiteral("%1:  %2").arg(number, 4, 10, QLatin1Char('0')).arg(line);
}

// Lines numbered on from the number of the first.
QStringList numberedFrom(int first, const QStringList &lines)
{
    QStringList shown;
    for (int index = 0; index < lines.size(); ++index)
        shown.append(numbered(first + index, lines.at(index)));
    return shown;
}

QLineEdit *readOnlyEdit(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setReadOnly(true);
    return edit;
}

} // namespace

TformScripDebug::TformScripDebug(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("formScripDebug"));
    setWindowTitle(QStringLiteral("Script Error"));
    resize(720, 460);
    auto *layout = new QVBoxLayout(this);
    toolbar = new QORtoolbar(this);
    QAction *close = toolbar->addAction(QStringLiteral("Close"));
    close->setObjectName(QStringLiteral("ToolButton34"));
    connect(close, &QAction::triggered, this, &TformScripDebug::ToolButton34Click);
    toolbar->addButton(QStringLiteral("Help:tutorial/Debug.html"));
    butQuitApp = toolbar->addAction(QStringLiteral("Quit Program"));
    butQuitApp->setObjectName(QStringLiteral("butQuitApp"));
    connect(butQuitApp, &QAction::triggered, this, &TformScripDebug::butQuitAppClick);
    toolbar->addWidget(new QLabel(QStringLiteral(" Script Error "), toolbar));
    layout->addWidget(toolbar);

    auto *fields = new QFormLayout;
    edLine = readOnlyEdit(this, "edLine");
    edCol = readOnlyEdit(this, "edCol");
    edError = readOnlyEdit(this, "edError");
    edSrcLine = readOnlyEdit(this, "edSrcLine");
    fields->addRow(QStringLiteral("Line No"), edLine);
    fields->addRow(QStringLiteral("Column No"), edCol);
    fields->addRow(QStringLiteral("Error"), edError);
    fields->addRow(QStringLiteral("Line"), edSrcLine);
    layout->addLayout(fields);
    memo = new QPlainTextEdit(this);
    memo->setObjectName(QStringLiteral("memo"));
    memo->setReadOnly(true);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setFont(QFont(QStringLiteral("monospace")));
    layout->addWidget(memo, 1);
    butShowSource = new QPushButton(QStringLiteral("Show Source"), this);
    butShowSource->setObjectName(QStringLiteral("butShowSource"));
    butShowSource->hide();
    connect(butShowSource, &QPushButton::clicked, this, &TformScripDebug::butShowSourceClick);
}

QStringList TformScripDebug::NumberedLines(const QString &script, int line)
{
    const QStringList lines = script.split(u'\n');
    QStringList shown;
    const int first = std::max(line - 10, 0);
    const int end = std::min<int>(line + 10, lines.size());
    for (int index = first; index < end; ++index)
        shown.append(numbered(index + 1, lines.at(index)));
    return shown;
}

void TformScripDebug::ShowError(TDCScripter &engine, const TScriptError &error, bool &handled)
{
    edError->setText(error.message);
    edLine->setText(QString::number(error.line));
    edCol->setText(QString::number(error.column));
    edSrcLine->setText(error.sourceLine.trimmed());
    m_engine = &engine;
    // Set before the hook is asked, so the caller counts the error as dealt with whether or not
    // the window is ever shown.
    handled = true;
    // The line counts in the script text unless the error came from a text handed to the engine apart:
    // then only that text's lines, when the engine kept them, are listed (never the script's).
    if (error.fileName == TDCScripter::ScriptFileName) {
        m_script = engine.Script();
        m_scriptFirstLine = 1;
        memo->setPlainText(NumberedLines(m_script, error.line).join(u'\n'));
    } else {
        m_script = error.context.join(u'\n');
        m_scriptFirstLine = error.contextFirstLine;
        memo->setPlainText(numberedFrom(m_scriptFirstLine, error.context).join(u'\n'));
    }
    // Hidden first because Qt ignores a modality change on a visible window. This also lets a
    // window still open from an earlier error take the modality when shown again.
    hide();
    const DialogRequest request { DialogKind::Window, windowTitle(), error.message, QString() };
    if (DialogHook::intercept(request))
        return;
    // The guard stops the wait if the window is deleted while events run, for instance by its
    // deleteLater at quit, without touching freed memory.
    QPointer<TformScripDebug> self(this);
    setWindowModality(Qt::ApplicationModal);
    show();
    raise();
    // WaitForMoreEvents sleeps between events rather than spinning. The loop ends as soon as a
    // toolbar action hides the window.
    while (self && self->isVisible())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (self)
        setWindowModality(Qt::NonModal);
}

void TformScripDebug::ToolButton34Click()
{
    hide();
}

void TformScripDebug::butShowSourceClick()
{
    // Lists the whole remembered text, numbered from its own first line, instead of the stretch
    // around the error line.
    memo->setPlainText(numberedFrom(m_scriptFirstLine, m_script.split(u'\n')).join(u'\n'));
}

void TformScripDebug::butQuitAppClick()
{
    // The program ends as File > Exit ends it, the record being edited posted first; only the question
    // is not asked. A record that cannot be saved keeps it open, with this window.
    if (formMain) {
        if (formMain->CloseWithoutAsking())
            hide();
        return;
    }
    // Before the main window there is only the database to let go.
    if (const QString failure = DatabaseOpener::PostPendingEdits(); !failure.isEmpty()) {
        Dialogs::error(QStringLiteral("An edited record could not be saved:\n\n%1").arg(failure));
        return;
    }
    // Reached only once pending edits are posted. The window is hidden last, which lets
    // ShowError's wait return.
    ProgramClosing = true;
    if (manager)
        manager->SetDatabaseConnected(false);
    hide();
}

void ShowScriptError(TDCScripter &engine, const TScriptError &error, bool &handled)
{
    if (!formScripDebug) {
        formScripDebug = new TformScripDebug;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, formScripDebug, &QObject::deleteLater);
        formScripDebug->toolbar->SetDocked(false);
    }
    formScripDebug->ShowError(engine, error, handled);
}
