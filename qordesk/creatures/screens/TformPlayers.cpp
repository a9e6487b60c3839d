/*
 * Builds the Players editor on the shared players source. It has a list page and a details page
 * holding a masked password box and a current-DM lookup; that lookup is bound to the config source
 * but lists this editor's own player rows. The box never shows the stored value. A second source
 * on the same player data set refreshes only the box's placeholder, which says whether the current
 * player has a password. Setting a password writes a hash of the typed text into the current
 * player's Password field, and PasswordMatches tests typed text against that stored text.
 */
#include "qordesk/creatures/screens/TformPlayers.h"

#include "qordesk/creatures/screens/CreatureScreenControls.h"

#include "platform/db/TField.h"
#include "platform/ui/DataSetAction.h"
#include "qor/PassphraseHash.h"
#include "qordesk/core/data/DbEnsureEditable.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

// Set by the constructor; reset to null by the forget callback and by the destructor, but only
// while it still points at this form.
TformPlayers *formPlayers = nullptr;

namespace {
using Controls = CreatureScreenControls;
}

TformPlayers::TformPlayers(QWidget *parent)
    : RuleTableEditor(QStringLiteral("formPlayers"), QStringLiteral("Players"),
        Controls::shared(&TdmAccessDb::dsPlayers, dmDb ? dmDb->dsPlayers : nullptr), parent)
{
    formPlayers = this;
    setForget([] { formPlayers = nullptr; });
    resize(560, 420);
    setDockedByDesign(false);
    addToolbarButtons({ "Close", "Dock", "Report:Players.htm", "Help:tutorial/Players.html" });
    addListPage(
        { { "Name", "Name", 160 }, { "IsDM", "DM", 40, true }, { "LastIP", "Last Network IP", 130 } });
    QWidget *details = addFieldsPage(QStringLiteral("Details"),
        { { "ID", "ID", Control::ReadOnly }, { "Name", "Name" }, { "IsDM", "Is DM", Control::Check },
            { "LastIP", "Last Network IP" } });
    // The password row is appended to the form layout that addFieldsPage built for the details
    // page, so it shows below the bound fields.
    auto *form = details->findChild<QFormLayout *>();
    auto *password = new QHBoxLayout;
    edPassword = new QLineEdit(details);
    edPassword->setObjectName(QStringLiteral("edPassword"));
    edPassword->setEchoMode(QLineEdit::Password);
    butSetPassword = Controls::button(QStringLiteral("Set Password"), "butSetPassword", details);
    password->addWidget(edPassword, 1);
    password->addWidget(butSetPassword);
    form->addRow(QStringLiteral("Password"), password);
    // Stores the chosen player's ID in the config's CurrentDM field, listing players by Name from
    // this editor's own source.
    auto *dm = Controls::bound<TDBLookupComboBox>(details, QStringLiteral("cmbCurrentDM"),
        Controls::shared(&TdmAccessDb::dsConfig, dmDb ? dmDb->dsConfig : nullptr),
        QStringLiteral("CurrentDM"));
    dm->SetListSource(MainSource());
    dm->SetKeyField(QStringLiteral("ID"));
    dm->SetListField(QStringLiteral("Name"));
    form->addRow(QStringLiteral("Current DM"), dm);
    pages->setCurrentWidget(details);
    connect(butSetPassword, &QPushButton::clicked, this, &TformPlayers::butSetPasswordClick);
    connect(edPassword, &QLineEdit::returnPressed, this, &TformPlayers::butSetPasswordClick);

    // Each data change on the player data set, such as moving to another player or editing one,
    // reaches showPasswordState through this watcher.
    m_playerWatch = Controls::source(this, "dsPlayerWatch", MainSource() ? MainSource()->DataSet() : nullptr);
    m_playerWatch->SetOnDataChange([this](TDataSource *, TField *) { showPasswordState(); });
    showPasswordState();
    ApplyDeveloperMode();
}

TformPlayers::~TformPlayers()
{
    // The callback captures this, so it is detached before the form goes away; a later data change
    // then cannot call into a destroyed form.
    if (m_playerWatch)
        m_playerWatch->SetOnDataChange(nullptr);
    if (formPlayers == this)
        formPlayers = nullptr;
}

void TformPlayers::showPasswordState()
{
    TDataSet *players = MainSource() ? MainSource()->DataSet() : nullptr;
    // Reports a password only when the set is open, has a row and Password is non-empty; in every
    // other case the placeholder says "(no password)".
    const bool set = players && players->Active() && !players->IsEmpty()
        && !players->FieldByName(QStringLiteral("Password"))->AsString().isEmpty();
    edPassword->setPlaceholderText(set ? QStringLiteral("(password set)") : QStringLiteral("(no password)"));
}

void TformPlayers::butSetPasswordClick()
{
    TDataSet *players = MainSource() ? MainSource()->DataSet() : nullptr;
    if (!players || !players->Active() || players->IsEmpty())
        return;
    // The text is taken and the box emptied before the write, so the typed password never stays in
    // the box after a click.
    const QString typed = edPassword->text();
    edPassword->clear();
    // The row is put into edit when needed. An empty box stores an empty string, which clears the
    // password; otherwise the hash's text form is stored.
    DataSetAction::run([&] {
        DbEnsureEditable editable(players);
        players->FieldByName(QStringLiteral("Password"))
            ->SetAsString(typed.isEmpty() ? QString() : PassphraseHash::create(typed).toText());
    });
    showPasswordState();
}

bool TformPlayers::PasswordMatches(const QString &stored, const QString &typed)
{
    // When the stored text yields no hash, for example after the password was cleared, no typed
    // text matches, not even an empty one.
    const std::optional<PassphraseHash> hash = PassphraseHash::fromText(stored);
    return hash && hash->matches(typed);
}
