#pragma once

#include "qordesk/creatures/screens/CreaturesScreensGlobal.h"

#include <QPointer>
#include <QWidget>

class QCheckBox;
class QORtoolbar;
class QorDBgrid;
class QorTable;
class QTabWidget;
class TDataSource;

// "Abilities": the special abilities that a caller's data source refers to (abilities.DB by the source's
// Ab_ID), or all of them; also the picker that answers the chosen ability's ID.
class QORDESK_CREATURES_SCREENS_EXPORT TformAbilities : public QWidget
{
    Q_OBJECT
public:
    explicit TformAbilities(QWidget *parent = nullptr);
    ~TformAbilities() override;

    // Shows the window floating over the abilities the source refers to. Modal: the ID of the ability
    // confirmed with OK; 0 when none was confirmed, and always 0 without the modal flag.
    static int Execute(TDataSource *source, bool modal);

    void chkShowAllClick();
    void chkStayOnTopClick();
    // The toolbar's OK: ends a modal run with OK.
    void butOkClick();

    QORtoolbar *tbAbilities = nullptr;
    QCheckBox *chkStayOnTop = nullptr;
    QCheckBox *chkShowAll = nullptr;
    QTabWidget *pageAbilities = nullptr;
    QWidget *tabList = nullptr;
    QWidget *tabDesc = nullptr;
    QorDBgrid *gridAbilities = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    bool runModal();
    // Lists every ability; the master goes back when the box is cleared.
    void listAll(TDataSource *master);

    QorTable *m_abilities = nullptr;
    TDataSource *m_source = nullptr;
    QPointer<TDataSource> m_savedMaster;
    bool m_confirmed = false;
    bool m_modal = false;
};
