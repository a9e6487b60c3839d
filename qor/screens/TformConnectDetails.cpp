/*
 * Builds the connection form and keeps it in step with the network engine that the config window's
 * network object holds. The user's edits of this machine's address, the port, the server address
 * and the server checkbox go straight to engine setters by signal, while the player name and the
 * passphrase go through the network object. showFields copies the engine's values back into the
 * widgets and decides which of them can be edited. The config window's network and engine must
 * exist before construction, because the engine pointer is read once to make the connections.
 */
#include "qor/screens/TformConnectDetails.h"

#include "qor/QORnetwork.h"
#include "qor/screens/TformConfig.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

// Creates a line edit owned by parent, with the given object name.
QLineEdit *namedEdit(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

} // namespace

TformConnectDetails::TformConnectDetails(TformConfig *config)
    : configWindow(config)
{
    setObjectName(QStringLiteral("formConnectDetails"));
    setWindowTitle(QStringLiteral("Connect Details"));
    resize(329, 146);
    NetworkEngine *engine = configWindow->network()->engine();

    edName = namedEdit(this, "edName");
    chkServer = new QCheckBox(QStringLiteral("Server"), this);
    chkServer->setObjectName(QStringLiteral("chkServer"));
    edThisIP = namedEdit(this, "edThisIP");
    edPort = namedEdit(this, "edPort");
    edServerIP = namedEdit(this, "edServerIP");
    edPassphrase = namedEdit(this, "edPassphrase");
    // Password echo mode hides the characters of the passphrase while they are typed.
    edPassphrase->setEchoMode(QLineEdit::Password);
    labOnline = new QLabel(QStringLiteral("Off-line"), this);
    labOnline->setObjectName(QStringLiteral("labOnline"));
    // Plain text format shows any text this label gets exactly as it is, never as rich text.
    labOnline->setTextFormat(Qt::PlainText);
    QFont bold = labOnline->font();
    bold.setBold(true);
    labOnline->setFont(bold);

    auto *layout = new QFormLayout(this);
    const auto label = [this](const char *name, const QString &text) {
        auto *caption = new QLabel(text, this);
        caption->setObjectName(QLatin1String(name));
        return caption;
    };
    layout->addRow(label("Label1", QStringLiteral("Player Name")), edName);
    // An empty caption puts the checkbox in the field column, under the edits.
    layout->addRow(QString(), chkServer);
    layout->addRow(label("Label3", QStringLiteral("This Machine")), edThisIP);
    layout->addRow(label("Label2", QStringLiteral("Port")), edPort);
    layout->addRow(label("Label4", QStringLiteral("Server Machine")), edServerIP);
    layout->addRow(label("Label5", QStringLiteral("Passphrase")), edPassphrase);
    layout->addRow(labOnline);

    // textChanged also fires when showFields sets the text, so edNameChange checks focus to tell
    // the user's typing from code.
    connect(edName, &QLineEdit::textChanged, this, &TformConnectDetails::edNameChange);
    connect(chkServer, &QCheckBox::clicked, engine, &NetworkEngine::setServerChecked);
    // textEdited fires only for the user's edits, not for setText, so showFields writing the
    // engine's values back does not send them to the engine again.
    connect(edThisIP, &QLineEdit::textEdited, engine, &NetworkEngine::setThisMachine);
    connect(edPort, &QLineEdit::textEdited, engine, &NetworkEngine::setPortText);
    connect(edServerIP, &QLineEdit::textEdited, engine, &NetworkEngine::setServerAddress);
    // editingFinished comes on Enter or loss of focus. An empty field leaves the passphrase as it
    // is; otherwise the text goes to the network, the field is cleared, and showFields updates the
    // placeholder.
    connect(edPassphrase, &QLineEdit::editingFinished, this, [this] {
        if (edPassphrase->text().isEmpty())
            return;
        this->configWindow->network()->SetQORpassphrase(edPassphrase->text());
        edPassphrase->clear();
        showFields();
    });
    showFields();
}

void TformConnectDetails::showFields()
{
    const NetworkEngine *engine = configWindow->network()->engine();
    // Writes only when the text differs, because setText on equal text would still move the cursor
    // and emit textChanged.
    const auto put = [](QLineEdit *edit, const QString &text) {
        if (edit->text() != text)
            edit->setText(text);
    };
    put(edName, engine->playerName());
    put(edThisIP, engine->thisMachine());
    put(edPort, engine->portText());
    put(edServerIP, engine->serverAddress());
    // setChecked does not emit clicked, so this does not call setServerChecked again.
    chkServer->setChecked(engine->serverChecked());
    // The placeholder shows that a passphrase is set without showing it; with no valid hash it is
    // empty.
    edPassphrase->setPlaceholderText(
        engine->passphraseHash().isValid() ? QStringLiteral("(set; type to change)") : QString());
    // The name edit is not in this list and stays editable; the other five fields follow
    // fieldsEnabled together.
    for (QWidget *field :
        { static_cast<QWidget *>(chkServer), static_cast<QWidget *>(edThisIP), static_cast<QWidget *>(edPort),
            static_cast<QWidget *>(edServerIP), static_cast<QWidget *>(edPassphrase) })
        field->setEnabled(engine->fieldsEnabled());
}

void TformConnectDetails::edNameChange()
{
    // Only what the user types here is copied; changes made by code are not.
    if (edName->hasFocus())
        configWindow->network()->SetQORplayer(edName->text());
}

void TformConnectDetails::butOnLineClick()
{
    configWindow->butOnLineClick();
}
