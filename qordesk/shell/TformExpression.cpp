/*
 * Builds the expression calculator, a console that runs typed script through the manager and shows
 * the result. It switches between two script engines, the designer's and the rules', taken from
 * the script host unless passed in. The visible controls execute script and open a game inspector;
 * hidden controls edit, reload, restart and evaluate the chosen engine's script. The window and
 * the inspector are each made once and deleted when the application quits.
 */
#include "qordesk/shell/TformExpression.h"

#include "platform/script/TDCScripter.h"
#include "platform/script/TScriptValues.h"
#include "platform/sys/Dialogs.h"
#include "platform/sys/TextFile.h"
#include "qordesk/core/script/ScriptHost.h"
#include "qordesk/core/services/QORmanager.h"
#include "qordesk/shell/TformGameInspector.h"

#include <QApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The sample script the hidden memo starts with; it reaches an engine only when Update is pressed.
const char *testFunction = "function testExpr()\n"
                           "{\n"
                           "  Message(\"Test Function\");\n"
                           "}\n";

// Makes a named button that stays hidden, so it exists for its connection without appearing in the
// window.
QPushButton *hiddenButton(QWidget *parent, const char *name, const char *caption)
{
    auto *button = new QPushButton(QLatin1String(caption), parent);
    button->setObjectName(QLatin1String(name));
    button->hide();
    return button;
}

} // namespace

TformExpression *TformExpression::Instance()
{
    // A guarded pointer, so a deleted window is made again on the next call; the aboutToQuit hook
    // deletes it before the application ends.
    static QPointer<TformExpression> instance;
    if (!instance) {
        instance = new TformExpression;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, instance, &QObject::deleteLater);
    }
    return instance;
}

// Each engine falls back to the script host's own when none is passed, and is null without a
// script host. The methods that use the engines check them for null first.
TformExpression::TformExpression(QWidget *parent, TDCScripter *designer, TDCScripter *rules)
    : QWidget(parent)
    , m_designer(designer ? designer : scriptHost ? &scriptHost->script : nullptr)
    , m_rules(rules ? rules : scriptHost ? &scriptHost->script2 : nullptr)
{
    setObjectName(QStringLiteral("formExpression"));
    setWindowTitle(QStringLiteral("Expression Calculator"));
    resize(520, 300);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Script / Expression"), this));
    edExpr = new QPlainTextEdit(this);
    edExpr->setObjectName(QStringLiteral("edExpr"));
    layout->addWidget(edExpr, 1);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Result"), this));
    edResult = new QLineEdit(this);
    edResult->setObjectName(QStringLiteral("edResult"));
    row->addWidget(edResult, 1);
    butExecute = new QPushButton(QStringLiteral("Execute"), this);
    butExecute->setObjectName(QStringLiteral("butExecute"));
    butExecute->setDefault(true);
    row->addWidget(butExecute);
    butSpecial = new QPushButton(QStringLiteral("Inspector"), this);
    butSpecial->setObjectName(QStringLiteral("butSpecial"));
    row->addWidget(butSpecial);
    layout->addLayout(row);

    // Kept hidden: the console engine's own script and what works on it.
    memo = new QPlainTextEdit(QString::fromLatin1(testFunction), this);
    memo->setObjectName(QStringLiteral("memo"));
    memo->hide();
    butUpdate = hiddenButton(this, "butUpdate", "Update");
    butCalculate = hiddenButton(this, "butCalculate", "Calculate");
    butRun = hiddenButton(this, "butRun", "Run");
    butReload = hiddenButton(this, "butReload", "Load Script");
    radInternal = new QRadioButton(QStringLiteral("Internal"), this);
    radInternal->setObjectName(QStringLiteral("radInternal"));
    radInternal->hide();
    radUser = new QRadioButton(QStringLiteral("User"), this);
    radUser->setObjectName(QStringLiteral("radUser"));
    radUser->setChecked(true);
    radUser->hide();

    connect(butExecute, &QPushButton::clicked, this, &TformExpression::butExecuteClick);
    connect(butSpecial, &QPushButton::clicked, this, &TformExpression::butSpecialClick);
    connect(butUpdate, &QPushButton::clicked, this, &TformExpression::butUpdateClick);
    connect(butCalculate, &QPushButton::clicked, this, &TformExpression::butCalculateClick);
    connect(butRun, &QPushButton::clicked, this, &TformExpression::butRunClick);
    connect(butReload, &QPushButton::clicked, this, &TformExpression::butReloadClick);
    connect(radInternal, &QRadioButton::clicked, this, &TformExpression::radInternalClick);
    connect(radUser, &QRadioButton::clicked, this, &TformExpression::radInternalClick);

    // Evaluates the text through the script method "evalExp"; without a manager the value stays
    // invalid and shows as empty text.
    m_calculate = [](const QString &text) {
        QVariant value;
        if (manager)
            manager->CallScriptMethod(value, QStringLiteral("evalExp"), { text });
        return value;
    };
    // Asks for an existing .js file, suggesting qor.js. Cancelling or picking nothing gives an
    // empty path, which butReloadClick treats as no load.
    m_chooseFile = [this] {
        QFileDialog dialog(this, QStringLiteral("Load a JavaScript file"), QString(),
            QStringLiteral("JScript files (*.js)"));
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setDefaultSuffix(QStringLiteral("js"));
        dialog.selectFile(QStringLiteral("qor.js"));
        return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
            ? dialog.selectedFiles().constFirst()
            : QString();
    };

    // The console starts on the designer's engine, run afresh.
    m_engine = m_designer;
    // Restarts the designer's engine with the script it already has; the memo's sample is not
    // applied here.
    butRunClick();
}

// A null script value shows as "(NULL)", a value with no text form as "(Display error)", and an
// invalid value as empty text.
QString TformExpression::DisplayText(const QVariant &value)
{
    if (TScriptValues::IsNull(value))
        return QStringLiteral("(NULL)");
    if (value.isValid() && !value.canConvert<QString>())
        return QStringLiteral("(Display error)");
    return value.toString();
}

// Toggles the engine: a running engine is stopped and a stopped one is started.
void TformExpression::StartStopDesigner(TDCScripter &designer)
{
    if (designer.Running())
        designer.Stop();
    else
        designer.Run();
}

void TformExpression::butExecuteClick()
{
    QVariant result;
    // A failing script has shown its error already; the empty value is shown as text.
    if (manager)
        manager->RunScript(edExpr->toPlainText(), &result);
    edResult->setText(DisplayText(result));
}

void TformExpression::butSpecialClick()
{
    // Made by the first press and kept for the run.
    static QPointer<TformGameInspector> inspector;
    if (!inspector) {
        inspector = new TformGameInspector;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, inspector, &QObject::deleteLater);
        // Refreshed only when first made, so later presses show the inspector as it was left.
        inspector->butRefreshClick();
    }
    inspector->show();
    inspector->raise();
}

void TformExpression::butUpdateClick()
{
    if (!m_engine)
        return;
    // Stopped before the script is replaced and started after, so the new text is what runs.
    m_engine->Stop();
    m_engine->SetScript(memo->toPlainText());
    m_engine->Run();
}

void TformExpression::butCalculateClick()
{
    const QVariant value = m_calculate ? m_calculate(edExpr->toPlainText()) : QVariant();
    // Unlike Execute, this shows the value without the display-error check.
    edResult->setText(TScriptValues::IsNull(value) ? QStringLiteral("(NULL)") : value.toString());
}

void TformExpression::butRunClick()
{
    if (!m_engine)
        return;
    m_engine->Stop();
    m_engine->Run();
}

void TformExpression::butReloadClick()
{
    // Internal copies the rules engine's script into the memo; User reads a chosen file instead.
    if (radInternal->isChecked()) {
        if (m_rules)
            memo->setPlainText(m_rules->Script());
        return;
    }
    const QString path = m_chooseFile ? m_chooseFile() : QString();
    if (path.isEmpty())
        return;
    QString text;
    // A read failure shows its message and leaves the memo as it was.
    if (const SysResult read = TextFile::read(path, text))
        memo->setPlainText(text);
    else
        Dialogs::error(read.message);
}

void TformExpression::radInternalClick()
{
    // Both radio buttons land here. The checked one picks the engine that Update and Run act on,
    // and that engine's script replaces the memo.
    m_engine = radInternal->isChecked() ? m_rules : m_designer;
    memo->setPlainText(m_engine ? m_engine->Script() : QString());
}
