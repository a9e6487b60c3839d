/*
 * Builds a row of ten tool buttons from a fixed table, enables each according to the linked data
 * set's state and cursor position, and runs the matching data set call on a click. A private
 * TDataLink subclass refreshes the enabling whenever the data set opens or closes, enters or
 * leaves editing, or changes. Clicks go through DataSetAction::run together with an optional
 * before-handler, and the click handler runs only when that call reports success.
 */
#include "platform/ui/TDBNavigator.h"

#include "platform/db/TDataLink.h"
#include "platform/db/TDataSet.h"
#include "platform/sys/Dialogs.h"
#include "platform/ui/DataSetAction.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace {

struct ButtonLook
{
    TNavigateBtn button;
    const char *name;
    const char *glyph;
    const char *hint;
};

// Button() indexes the buttons by the enumerator's value, so this table must list them in the
// enumerator's order.
const ButtonLook buttonLooks[] = {
    { TNavigateBtn::nbFirst, "nbFirst", "|<", "First record" },
    { TNavigateBtn::nbPrior, "nbPrior", "<", "Prior record" },
    { TNavigateBtn::nbNext, "nbNext", ">", "Next record" },
    { TNavigateBtn::nbLast, "nbLast", ">|", "Last record" },
    { TNavigateBtn::nbInsert, "nbInsert", "+", "Insert record" },
    { TNavigateBtn::nbDelete, "nbDelete", "-", "Delete record" },
    { TNavigateBtn::nbEdit, "nbEdit", "^", "Edit record" },
    { TNavigateBtn::nbPost, "nbPost", "\u2713", "Post edit" },
    { TNavigateBtn::nbCancel, "nbCancel", "x", "Cancel edit" },
    { TNavigateBtn::nbRefresh, "nbRefresh", "\u21bb", "Refresh data" },
};

} // namespace

class TDBNavigator::NavigatorLink : public TDataLink
{
public:
    explicit NavigatorLink(TDBNavigator *navigator)
        : m_navigator(navigator)
    {
    }
    void ActiveChanged() override { m_navigator->updateButtons(); }
    void EditingChanged() override { m_navigator->updateButtons(); }
    void DataSetChanged() override { m_navigator->updateButtons(); }

private:
    TDBNavigator *m_navigator;
};

TDBNavigator::TDBNavigator(QWidget *parent)
    : QWidget(parent)
    , m_link(std::make_unique<NavigatorLink>(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (const ButtonLook &look : buttonLooks) {
        auto *button = new QToolButton(this);
        button->setObjectName(QLatin1String(look.name));
        button->setText(QString::fromUtf8(look.glyph));
        button->setToolTip(QLatin1String(look.hint));
        // Buttons take no focus, so clicking one does not pull the focus from the control the user
        // was in.
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QToolButton::clicked, this, [this, which = look.button] { BtnClick(which); });
        layout->addWidget(button);
        m_buttons.append(button);
        // All buttons start visible.
        m_visible.append(look.button);
    }
    updateButtons();
}

TDBNavigator::~TDBNavigator()
{
    m_link.reset();
}

TDataSource *TDBNavigator::DataSource() const
{
    return m_link->DataSource();
}

void TDBNavigator::SetDataSource(TDataSource *source)
{
    m_link->SetDataSource(source);
    updateButtons();
}

void TDBNavigator::SetVisibleButtons(const QList<TNavigateBtn> &buttons)
{
    m_visible = buttons;
    // Hiding a button leaves its enabled state to updateButtons.
    for (const ButtonLook &look : buttonLooks)
        Button(look.button)->setVisible(buttons.contains(look.button));
}

QToolButton *TDBNavigator::Button(TNavigateBtn button) const
{
    return m_buttons.at(int(button));
}

bool TDBNavigator::ButtonEnabled(TNavigateBtn button) const
{
    return Button(button)->isEnabled();
}

void TDBNavigator::updateButtons()
{
    TDataSet *dataSet = m_link->Active() ? m_link->DataSet() : nullptr;
    // A disabled navigator enables none of its buttons.
    const bool active = dataSet != nullptr && isEnabled();
    // A cursor on the first or last row has nowhere to go that way, however it came there: a search, a
    // delete or a cancelled insert leaves it there without the data set's end flags.
    const bool browsing = active && dataSet->State() == TDataSetState::dsBrowse;
    const bool atFirst = browsing && dataSet->RecNo() == 1;
    // Example: with all 5 records known and the cursor on record 5, Next and Last are disabled
    // even though Eof is not set.
    const bool atLast
        = browsing && dataSet->AllRecordsKnown() && dataSet->RecNo() == dataSet->KnownRecordCount();
    const bool up = active && !dataSet->Bof() && !atFirst;
    const bool down = active && !dataSet->Eof() && !atLast;
    const bool canModify = active && dataSet->CanModify();
    const bool editing = m_link->Editing();
    // Bof and Eof together mean there are no records, so Delete is disabled.
    const bool empty = active && dataSet->Bof() && dataSet->Eof();
    const QList<std::pair<TNavigateBtn, bool>> states = {
        { TNavigateBtn::nbFirst, up },
        { TNavigateBtn::nbPrior, up },
        { TNavigateBtn::nbNext, down },
        { TNavigateBtn::nbLast, down },
        { TNavigateBtn::nbInsert, canModify },
        { TNavigateBtn::nbDelete, canModify && !empty },
        { TNavigateBtn::nbEdit, canModify && !editing },
        { TNavigateBtn::nbPost, canModify && editing },
        { TNavigateBtn::nbCancel, canModify && editing },
        { TNavigateBtn::nbRefresh, active && !editing },
    };
    for (const auto &[button, enabled] : states)
        Button(button)->setEnabled(enabled);
}

void TDBNavigator::BtnClick(TNavigateBtn button)
{
    TDataSet *dataSet = m_link->Active() ? m_link->DataSet() : nullptr;
    // A call for a disabled button does nothing, so BtnClick from code follows the same rules as a
    // click; a hidden button that is enabled still runs.
    if (!dataSet || !ButtonEnabled(button))
        return;
    // The before-handler and the action run inside one DataSetAction::run call; the click handler
    // follows only when that call returns true.
    const bool done = DataSetAction::run([&] {
        if (m_beforeAction)
            m_beforeAction(this, button);
        runAction(button, dataSet);
    });
    if (done && m_onClick)
        m_onClick(this, button);
}

void TDBNavigator::runAction(TNavigateBtn button, TDataSet *dataSet)
{
    switch (button) {
    case TNavigateBtn::nbFirst:
        dataSet->First();
        break;
    case TNavigateBtn::nbPrior:
        dataSet->Prior();
        break;
    case TNavigateBtn::nbNext:
        dataSet->Next();
        break;
    case TNavigateBtn::nbLast:
        dataSet->Last();
        break;
    case TNavigateBtn::nbInsert:
        dataSet->Insert();
        break;
    case TNavigateBtn::nbDelete:
        // With deletion confirmation off, the record is deleted without asking.
        if (!m_confirmDelete || Dialogs::confirm(QStringLiteral("Delete record?")))
            dataSet->Delete();
        break;
    case TNavigateBtn::nbEdit:
        dataSet->Edit();
        break;
    case TNavigateBtn::nbPost:
        dataSet->Post();
        break;
    case TNavigateBtn::nbCancel:
        dataSet->Cancel();
        break;
    case TNavigateBtn::nbRefresh:
        dataSet->Refresh();
        break;
    }
}
