#include "platform/sys/DialogRefusal.h"

namespace {

DialogRefusal *innermost = nullptr;

} // namespace

DialogRefusal::DialogRefusal(const QString &reason)
    : m_reason(reason)
    , m_outer(innermost)
{
    innermost = this;
}

DialogRefusal::~DialogRefusal()
{
    innermost = m_outer;
}

DialogRefusal *DialogRefusal::active()
{
    return innermost;
}

bool DialogRefusal::refusesWindow(const QString &caption, const QString &what)
{
    if (!innermost)
        return false;
    innermost->refuse(DialogRequest { DialogKind::Window, caption, what, QString() });
    return true;
}

void DialogRefusal::refuse(const DialogRequest &request)
{
    if (m_count++ == 0)
        m_first = request;
}
