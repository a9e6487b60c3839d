/*
 * Builds a dialog of choices for preparing an encounter: two groups of check boxes, the game time
 * shown read-only with a Set button, and Ok and Cancel, which accept or reject. The boxes are
 * public members left for the caller to read; the dialog itself acts on none of them. ShowGameTime
 * formats the clock, and butSetTimeClick edits the stored current time through the manager and
 * shows the result.
 */
#include "qordesk/encounters/screens/TformGenEncounter.h"

#include "platform/db/DayCount.h"
#include "platform/db/TTable.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/services/GameClock.h"
#include "qordesk/core/services/QORmanager.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TformGenEncounter::TformGenEncounter(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("formGenEncounter"));
    setWindowTitle(QStringLiteral("Generate Encounter"));
    auto *layout = new QVBoxLayout(this);
    // Creates the box, stores it in the member passed by reference and returns it, so one call
    // both fills the member and adds the box to the layout.
    auto box = [this](QCheckBox *&target, const char *name, const char *caption, bool ticked) {
        target = new QCheckBox(QLatin1String(caption), this);
        target->setObjectName(QLatin1String(name));
        target->setChecked(ticked);
        return target;
    };
    auto *clear = new QGroupBox(QStringLiteral("Encounter"), this);
    auto *clearRows = new QVBoxLayout(clear);
    clearRows->addWidget(box(chkClearEncOpponents, "chkClearEncOpponents", "Clear Current Opponents", false));
    clearRows->addWidget(box(chkClearEncPlayers, "chkClearEncPlayers", "Clear Current Players", false));
    clearRows->addWidget(box(chkSurprised, "chkSurprised", "Start Surprised", false));
    clearRows->addWidget(box(chkFlatFooted, "chkFlatFooted", "Start FlatFooted", false));
    layout->addWidget(clear);
    auto *list = new QGroupBox(QStringLiteral("Program"), this);
    auto *listRows = new QVBoxLayout(list);
    // The program choices start ticked, the encounter ones unticked.
    listRows->addWidget(box(chkInGame, "chkInGame", "Set In-Game Mode", true));
    listRows->addWidget(box(chkSetCreatureList, "chkSetCreatureList", "Set to \"In Encounter\"", true));
    listRows->addWidget(box(chkDisplayInEncounter, "chkDisplayInEncounter", "Display \"In Encounter\"", true));
    listRows->addWidget(box(chkPartyStatus, "chkPartyStatus", "Display \"Party Status\"", true));
    listRows->addWidget(box(chkCreatureListInit, "chkCreatureListInit", "Display Initiative", true));
    layout->addWidget(list);
    // "Start Surprised" and "Start FlatFooted" are offered but nothing acts on them yet.
    chkSurprised->setEnabled(false);
    chkFlatFooted->setEnabled(false);

    auto *clock = new QHBoxLayout;
    clock->addWidget(new QLabel(QStringLiteral("Game Time"), this));
    edGameTime = new QLineEdit(this);
    edGameTime->setObjectName(QStringLiteral("edGameTime"));
    edGameTime->setReadOnly(true);
    // Wide enough for the whole date and time, with the frame and margins of the edit around it.
    edGameTime->setMinimumWidth(edGameTime->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00 00:00:00 "))
        + edGameTime->sizeHint().height());
    clock->addWidget(edGameTime, 1);
    butSetTime = new QPushButton(QStringLiteral("Set"), this);
    butSetTime->setObjectName(QStringLiteral("butSetTime"));
    butSetTime->setToolTip(QStringLiteral("Set the edited game date/time"));
    // Not auto-default, so Enter in the dialog goes to Ok, the default button, rather than to Set.
    butSetTime->setAutoDefault(false);
    clock->addWidget(butSetTime);
    layout->addLayout(clock);

    auto *closing = new QHBoxLayout;
    closing->addStretch(1);
    butOk = new QPushButton(QStringLiteral("Ok"), this);
    butOk->setObjectName(QStringLiteral("butOk"));
    butOk->setDefault(true);
    butCancel = new QPushButton(QStringLiteral("Cancel"), this);
    butCancel->setObjectName(QStringLiteral("butCancel"));
    closing->addWidget(butOk);
    closing->addWidget(butCancel);
    layout->addLayout(closing);
    connect(butOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(butCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(butSetTime, &QPushButton::clicked, this, &TformGenEncounter::butSetTimeClick);
    // Shown once here; afterwards only a press of Set updates the text.
    ShowGameTime();
}

void TformGenEncounter::ShowGameTime()
{
    // Without an open config table the text is left as it was, empty at first; otherwise it reads
    // as year-month-day and a 24-hour time.
    if (dmDb && dmDb->tabConfig && dmDb->tabConfig->Active())
        edGameTime->setText(DayCount::toDateTime(GameClock::Time()).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
}

void TformGenEncounter::butSetTimeClick()
{
    // Editing needs the manager and an open config table; the time is shown again either way, so a
    // changed CurrTime appears at once.
    if (manager && dmDb && dmDb->tabConfig->Active())
        manager->EditDateField(dmDb->tabConfig->FieldByName(QStringLiteral("CurrTime")));
    ShowGameTime();
}
