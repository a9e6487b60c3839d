/*
 * Builds the configuration window of one component: the name field, the status label, the on-line
 * button, and a tab widget holding two designed pages followed by five docked windows. It
 * subscribes to the engine's signals and routes each one to the window that shows it. Name edits
 * and on-line clicks go back to the component and its engine. The component's dialogRequested
 * shows the window and brings it to the front.
 */
#include "qor/screens/TformConfig.h"

#include "platform/sys/Dialogs.h"
#include "qor/QORnetwork.h"
#include "qor/WebPageListener.h"
#include "qor/screens/TformCommand.h"
#include "qor/screens/TformConnectDetails.h"
#include "qor/screens/TformMessages.h"
#include "qor/screens/TformPlayerList.h"
#include "qor/screens/TformWeb.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TformConfig::TformConfig(QORnetwork *network, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_network(network)
{
    setObjectName(QStringLiteral("formConfig"));
    setWindowTitle(QStringLiteral("Veldrakon Network Configuration"));
    resize(508, 448);
    NetworkEngine *engine = network->engine();

    auto *label1 = new QLabel(QStringLiteral("Player Name"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    edName = new QLineEdit(this);
    edName->setObjectName(QStringLiteral("edName"));
    labOnline = new QLabel(QStringLiteral("Off-line"), this);
    labOnline->setObjectName(QStringLiteral("labOnline"));
    // Plain text keeps status lines from the engine from being read as rich text.
    labOnline->setTextFormat(Qt::PlainText);
    QFont bold = labOnline->font();
    bold.setBold(true);
    labOnline->setFont(bold);
    butOnLine = new QPushButton(QStringLiteral("Go On-Line"), this);
    butOnLine->setObjectName(QStringLiteral("butOnLine"));

    page = new QTabWidget(this);
    page->setObjectName(QStringLiteral("page"));
    // The pages are created without a parent; addTab later reparents them into the tab widget.
    tabShow = new QWidget;
    tabShow->setObjectName(QStringLiteral("tabShow"));
    // Makes a named button owned by the given page, which keeps the creation of the buttons on
    // both pages uniform.
    const auto button = [](QWidget *owner, const char *name, const QString &caption) {
        auto *made = new QPushButton(caption, owner);
        made->setObjectName(QLatin1String(name));
        return made;
    };
    butPlayerList = button(tabShow, "butPlayerList", QStringLiteral("Player List"));
    butMessageWindow = button(tabShow, "butMessageWindow", QStringLiteral("Message Window"));
    butConnectDetails = button(tabShow, "butConnectDetails", QStringLiteral("Connect Details"));
    butCommands = button(tabShow, "butCommands", QStringLiteral("Commands"));
    auto *showLayout = new QVBoxLayout(tabShow);
    for (QPushButton *shown : { butPlayerList, butMessageWindow, butConnectDetails, butCommands })
        showLayout->addWidget(shown);
    showLayout->addStretch();
    tabOptions = new QWidget;
    tabOptions->setObjectName(QStringLiteral("tabOptions"));
    chkOptCombinedWindows = new QCheckBox(QStringLiteral("Combined Windows"), tabOptions);
    chkOptCombinedWindows->setObjectName(QStringLiteral("chkOptCombinedWindows"));
    chkShowNewMessages = new QCheckBox(QStringLiteral("Show New Messages"), tabOptions);
    chkShowNewMessages->setObjectName(QStringLiteral("chkShowNewMessages"));
    butTest = button(tabOptions, "butTest", QStringLiteral("Test"));
    auto *optionsLayout = new QVBoxLayout(tabOptions);
    optionsLayout->addWidget(chkOptCombinedWindows);
    optionsLayout->addWidget(chkShowNewMessages);
    optionsLayout->addWidget(butTest, 0, Qt::AlignLeft);
    optionsLayout->addStretch();
    page->addTab(tabShow, QStringLiteral("Show Windows"));
    page->addTab(tabOptions, QStringLiteral("Options"));

    auto *layout = new QGridLayout(this);
    layout->addWidget(label1, 0, 0);
    layout->addWidget(edName, 0, 1);
    layout->addWidget(butOnLine, 0, 2);
    layout->addWidget(labOnline, 1, 0, 1, 3);
    layout->addWidget(page, 2, 0, 1, 3);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(2, 1);

    // The docked windows, as pages after the two designed ones, in this order.
    messagesWindow = new TformMessages(this);
    playerListWindow = new TformPlayerList(this);
    connectDetailsWindow = new TformConnectDetails(this);
    // The command window receives this window and reaches the component through network().
    commandWindow = new TformCommand(this);
    webWindow = new TformWeb(this);
    // Each docked window's title becomes its tab caption, so the command window's tab reads
    // "Command".
    for (QWidget *docked : std::initializer_list<QWidget *> {
             messagesWindow, playerListWindow, connectDetailsWindow, commandWindow, webWindow })
        page->addTab(docked, docked->windowTitle());
    messagesWindow->chkExpandedClick();
    // Every page's tab in sight, none behind scroll arrows: the window is as wide as its tabs need.
    page->setUsesScrollButtons(false);
    // The width can only grow: the larger of the current 508 pixels and what the layout's size
    // hint asks for.
    resize(qMax(width(), minimumSizeHint().width()), height());

    connect(butOnLine, &QPushButton::clicked, this, &TformConfig::butOnLineClick);
    // textEdited fires only on the user's own edits, not on setText, so showFields writing the
    // name back does not call SetQORplayer again.
    connect(edName, &QLineEdit::textEdited, network, &QORnetwork::SetQORplayer);
    connect(butPlayerList, &QPushButton::clicked, this, [this] { showDocked(playerListWindow); });
    connect(butMessageWindow, &QPushButton::clicked, this, [this] { showDocked(messagesWindow); });
    connect(butConnectDetails, &QPushButton::clicked, this, [this] { showDocked(connectDetailsWindow); });
    connect(butCommands, &QPushButton::clicked, this, [this] { showDocked(commandWindow); });

    connect(network, &QORnetwork::dialogRequested, this, [this] {
        show();
        raise();
    });
    connect(engine, &NetworkEngine::statusShown, this,
        [this](int, const QString &line, const QString &caption) { showStatus(line, caption); });
    connect(engine, &NetworkEngine::fieldsChanged, this, &TformConfig::showFields);
    // The engine finishes with the failure (its status off-line) before the box waits for OK.
    connect(
        engine, &NetworkEngine::failure, this,
        [](const QString &caption, const QString &text) { Dialogs::message(text, caption, DialogButtons::Ok); },
        Qt::QueuedConnection);
    connect(engine, &NetworkEngine::frameShown, messagesWindow, &TformMessages::ShowChatMessage);
    // commandAnswered carries ticket, result and id in the order HandleCommandReturn takes them.
    connect(engine, &NetworkEngine::commandAnswered, commandWindow, &TformCommand::HandleCommandReturn);
    connect(engine, &NetworkEngine::playersChanged, playerListWindow, &TformPlayerList::showPlayers);
    connect(engine, &NetworkEngine::gameTemplateLoaded, webWindow->memo, &QPlainTextEdit::setPlainText);
    // The listener is the engine's own, so web requests appear here whenever that listener is
    // active.
    connect(engine->webPageListener(), &WebPageListener::requestShown, webWindow,
        [this](const QString &request, const QString &line) {
            webWindow->memoWebRequest->setPlainText(request);
            webWindow->edWebReq->setText(line);
        });
    // Fills the fields from the engine once, before any fieldsChanged signal has arrived.
    showFields();
}

TformConfig::~TformConfig() = default;

void TformConfig::butOnLineClick()
{
    NetworkEngine *engine = m_network->engine();
    // Confirmation is asked only when going off-line. Any answer other than Yes, including closing
    // the box, cancels the change.
    if (engine->connected()
        && Dialogs::message(QStringLiteral("Are you sure you want to go off-line"),
               QStringLiteral("Confirmation"), DialogButtons::YesNo)
            != DialogResult::Yes)
        return;
    // Toggles the state; going on-line needs no confirmation.
    engine->SetOnline(!engine->connected());
}

bool TformConfig::showsNewMessages() const
{
    return chkShowNewMessages->isChecked();
}

void TformConfig::showDocked(QWidget *window)
{
    page->setCurrentWidget(window);
    show();
    raise();
}

void TformConfig::showStatus(const QString &statusLine, const QString &buttonCaption)
{
    labOnline->setText(statusLine);
    // The connect-details page carries its own copy of the status label and is kept in step here.
    connectDetailsWindow->labOnline->setText(statusLine);
    if (!buttonCaption.isEmpty())
        butOnLine->setText(buttonCaption);
}

void TformConfig::showFields()
{
    // Writing only when the text differs keeps the field's cursor position and undo history intact
    // while the user types.
    if (edName->text() != m_network->GetQORplayer())
        edName->setText(m_network->GetQORplayer());
    // The connect-details page refreshes its own fields from the engine.
    connectDetailsWindow->showFields();
}
