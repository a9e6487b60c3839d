#pragma once

#include "qordesk/core/services/EncounterServices.h"
#include "qordesk/encounters/screens/EncountersScreensGlobal.h"

#include <QWidget>

class QorDBgrid;

// "Select Action": made once at start-up and never shown, it carries a data grid for a kind of action
// source. The naming of a core action asks it for the action's name, which it leaves empty.
class QORDESK_ENCOUNTERS_SCREENS_EXPORT TformActionSelect : public QWidget,
                                                            public EncounterServices::ActionSelectForm
{
    Q_OBJECT
public:
    // The program's form, made on first use and freed when the program quits.
    static TformActionSelect *Instance();

    explicit TformActionSelect(QWidget *parent = nullptr);
    ~TformActionSelect() override;

    // "Class Ability" binds the grid to the current creature's class abilities; "Spells", "Skills",
    // "Items" and "Class Ability" each choose their column text (heading:field:width per column), which
    // is kept and not applied. Any other kind changes nothing. The result is always empty.
    QString SetSourceKind(const QString &kind) override;

    QorDBgrid *grid = nullptr;
    // The column text of the last kind that had one.
    QString columnSpec;
};

extern QORDESK_ENCOUNTERS_SCREENS_EXPORT TformActionSelect *formActionSelect;
