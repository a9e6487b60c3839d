/*
 * Moves a list of item instances to a new owner, which is the current record of a target data
 * source: a creature or a map location. Setup binds the target and shows the window, and SetItems
 * holds up to MaxItems IDs. The Transfer button hands the IDs to ItemInstances::MoveToOwner,
 * queues a recalculation for each creature that lost or gained an item, and refreshes the open
 * item tables. Closing the window by either route drops the remembered IDs.
 */
#include "qordesk/creatures/screens/TformItemTransfer.h"

#include "qordesk/creatures/screens/CreatureScreenControls.h"

#include "platform/db/EDatabaseError.h"
#include "platform/db/TField.h"
#include "platform/sys/Dialogs.h"
#include "platform/ui/TDBText.h"
#include "qordesk/core/records/RecalcQueue.h"
#include "qordesk/creatures/ItemInstances.h"
#include "qordesk/shell/ScreenService.h"
#include "qorparts/QORtoolbar.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
using Controls = CreatureScreenControls;

// The open item views read the moved rows again.
void refreshItemViews()
{
    // Without the data module there are no item tables to refresh.
    if (!dmDb)
        return;
    // Only active tables are refreshed; a closed or missing one is skipped.
    for (TDataSet *items : { static_cast<TDataSet *>(dmDb->tabItemInst),
             static_cast<TDataSet *>(dmDb->tabMapItems), static_cast<TDataSet *>(dmDb->tabCreatureItemList) })
        if (items && items->Active())
            items->Refresh();
}
} // namespace

TformItemTransfer::TformItemTransfer(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("formItemTransfer"));
    setWindowTitle(QStringLiteral("Transfer Item"));
    setWindowFlag(Qt::Window);
    resize(320, 170);
    // The window's own table on itemInst.DB, keyed by ID; MoveToOwner moves the rows through it.
    tabItems = Controls::table(this, "tabItems", "itemInst.DB", "ID");

    auto *layout = new QVBoxLayout(this);
    auto *target = new QHBoxLayout;
    target->addWidget(new QLabel(QStringLiteral("Transfer Item to:"), this));
    lblKind = new QLabel(QStringLiteral("Creature"), this);
    lblKind->setObjectName(QStringLiteral("lblKind"));
    target->addWidget(lblKind);
    target->addStretch();
    layout->addLayout(target);
    txtTarget = new TDBText(this);
    txtTarget->setObjectName(QStringLiteral("txtTarget"));
    // Shows the name field of the target record, once Setup binds the target source.
    txtTarget->SetDataField(QStringLiteral("name"));
    layout->addWidget(txtTarget);
    lblCount = new QLabel(this);
    lblCount->setObjectName(QStringLiteral("lblCount"));
    layout->addWidget(lblCount);
    auto *hint = new QLabel(QStringLiteral("Select the recipient using available windows"), this);
    hint->setWordWrap(true);
    layout->addWidget(hint);
    tbTransfer = new QORtoolbar(this);
    tbTransfer->setObjectName(QStringLiteral("tbTransfer"));
    butTransfer = Controls::button(QStringLiteral("Transfer"), "butTransfer", tbTransfer);
    butClose = Controls::button(QStringLiteral("Close"), "butClose", tbTransfer);
    tbTransfer->addWidget(butTransfer);
    tbTransfer->addWidget(butClose);
    tbTransfer->SetDocked(false);
    layout->addWidget(tbTransfer);
    showCount();

    connect(butTransfer, &QPushButton::clicked, this, &TformItemTransfer::butTransferClick);
    // The IDs are dropped before closing, so the next opening starts with none.
    connect(butClose, &QPushButton::clicked, this, [this] {
        ClearItems();
        close();
    });
}

void TformItemTransfer::Setup(TDataSource *itemSource, TDataSource *targetSource, bool targetIsCreature)
{
    m_itemSource = itemSource;
    m_targetSource = targetSource;
    m_targetIsCreature = targetIsCreature;
    txtTarget->SetDataSource(targetSource);
    // The label only names the kind of target. m_targetIsCreature decides, at transfer time,
    // whether the target is also recalculated.
    lblKind->setText(targetIsCreature ? QStringLiteral("Creature") : QStringLiteral("Location"));
    showCount();
    show();
    raise();
}

bool TformItemTransfer::SetItems(const QList<int> &ids)
{
    // An oversized list is refused whole, not cut short: 1001 IDs leave none kept and a count of
    // 0, while exactly 1000 are accepted.
    if (ids.size() > MaxItems) {
        m_ids.clear();
        showCount();
        return false;
    }
    m_ids = ids;
    showCount();
    return true;
}

void TformItemTransfer::ClearItems()
{
    m_ids.clear();
    showCount();
}

void TformItemTransfer::showCount()
{
    lblCount->setText(QStringLiteral("Items to transfer: %1").arg(m_ids.size()));
}

void TformItemTransfer::butTransferClick()
{
    TDataSet *target = m_targetSource ? m_targetSource->DataSet() : nullptr;
    // The recipient must be the current record of an active, non-empty target data set.
    if (!target || !target->Active() || target->IsEmpty()) {
        Dialogs::notice(QStringLiteral("Select the recipient using available windows"));
        return;
    }
    const int targetId = target->FieldByName(QStringLiteral("ID"))->AsInteger();
    QList<int> formerOwners;
    try {
        // formerOwners receives the previous owners of the moved items, which are queued for
        // recalculation below.
        ItemInstances::MoveToOwner(*tabItems, m_ids, targetId, &formerOwners);
    } catch (const std::exception &error) {
        // A database error supplies its own message; any other standard exception supplies its
        // what() text.
        const auto *databaseError = dynamic_cast<const EDatabaseError *>(&error);
        Dialogs::error(QStringLiteral("The items could not be transferred; nothing was changed.\n\n%1")
                           .arg(databaseError ? databaseError->message() : QString::fromUtf8(error.what())));
        // After a failure the IDs are kept, so the user can try again. The views are refreshed
        // anyway so they show the tables as they now are.
        refreshItemViews();
        return;
    }
    // The derived figures of everyone who lost or gained an item follow at the next recalculation.
    if (m_targetIsCreature)
        formerOwners.append(targetId);
    for (const int owner : std::as_const(formerOwners))
        RecalcQueue::Program().SetFlags(owner, CreatModFlags::mfItems | CreatModFlags::mfAttacks, true);
    refreshItemViews();
    ClearItems();
    close();
}

void TformItemTransfer::closeEvent(QCloseEvent *event)
{
    ClearItems();
    // Hide is passed by reference, and CloseScreen may change it. The window's IDs are already
    // cleared, whichever action it takes.
    ScreenService::CloseAction action = ScreenService::CloseAction::Hide;
    QWidget *self = this;
    ScreenService::CloseScreen(action, self);
    event->accept();
}
