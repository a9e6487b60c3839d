/*
 * Keeps a stack of live refusals through the file-scope innermost pointer. Each linked one saves
 * the one it hid and puts it back when destroyed, so they must end in the reverse order they
 * began. When none lives, active() asks the installed origin check and answers with one shared
 * unlinked refusal.
 */
#include "platform/sys/DialogRefusal.h"

namespace {

DialogRefusal *innermost = nullptr;
DialogRefusal::OriginCheck originCheck;
DialogRefusal::Refused originRefused;

} // namespace

DialogRefusal::DialogRefusal(const QString &reason)
    : m_reason(reason)
    , m_outer(innermost)
{
    innermost = this;
}

DialogRefusal::DialogRefusal(const QString &reason, Unlinked)
    : m_reason(reason)
    , m_linked(false)
{
}

DialogRefusal::~DialogRefusal()
{
    if (m_linked)
        innermost = m_outer;
}

DialogRefusal *DialogRefusal::active()
{
    if (innermost || !originCheck)
        return innermost;
    const QString reason = originCheck();
    if (reason.isEmpty())
        return nullptr;
    // Made once and reused: its reason is replaced on each call, and its count adds up over every
    // refusal made by origin.
    static DialogRefusal byOrigin(QString(), Unlinked {});
    byOrigin.m_reason = reason;
    return &byOrigin;
}

void DialogRefusal::setOriginCheck(OriginCheck check, Refused refused)
{
    originCheck = std::move(check);
    originRefused = std::move(refused);
}

bool DialogRefusal::refusesWindow(const QString &caption, const QString &what)
{
    DialogRefusal *refusal = active();
    if (!refusal)
        return false;
    refusal->refuse(DialogRequest { DialogKind::Window, caption, what, QString() });
    return true;
}

void DialogRefusal::refuse(const DialogRequest &request)
{
    if (m_count++ == 0)
        m_first = request;
    // No one looks at this refusal's count afterwards, as the work that owns a linked one does.
    if (!m_linked && originRefused)
        originRefused(request);
}
