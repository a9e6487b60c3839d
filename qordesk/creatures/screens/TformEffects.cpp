#include "qordesk/creatures/screens/TformEffects.h"

#include "qordesk/creatures/screens/CreatureScreenControls.h"

#include "qordesk/core/services/QORmanager.h"
#include "qorparts/QORtoolbar.h"

TformEffects::TformEffects(QWidget *parent)
    : RuleTableEditor(
        QStringLiteral("formEffects"), QStringLiteral("Effects"), dmDb ? dmDb->dsEffects : nullptr, parent)
{
    // Closed, it goes with its page, as the other rule screens do; the next opening makes it anew.
    setForget([] { });
    // Its buttons go through the manager, not the main window's generic handler.
    for (const char *caption : { "Close", "Dock", "Help:tutorial/tutorial.html" }) {
        QAction *button = toolbar()->QToolBar::addAction(QLatin1String(caption));
        button->setIconText(QString::fromLatin1(caption).section(u':', 0, 0));
        connect(button, &QAction::triggered, this, [button] {
            if (manager)
                manager->HandleToolbarButton(button);
        });
    }
    // The effects group by the item type that offers it, not by its number.
    addListPage({ { "OwnerName", "Owner", 80 }, { "Name", "Name", 200 }, { "Use", "Use", 120 } });
    addFieldsPage(QStringLiteral("Details"),
        { { "Owner", "Owner", Control::Number }, { "Id", "Id", Control::Number }, { "Name", "Name" },
            { "Use", "Use" }, { "ApplyFor", "Apply For" }, { "Num1", "Num1", Control::Number },
            { "Num2", "Num2", Control::Number }, { "Desc", "Description", Control::Memo },
            { "Qualify", "Qualify", Control::Memo }, { "Expr", "Expr", Control::Memo },
            { "Vars", "Vars", Control::Memo } });
    ApplyDeveloperMode();
}
