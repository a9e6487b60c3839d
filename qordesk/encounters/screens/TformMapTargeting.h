#pragma once

#include "qordesk/encounters/screens/EncountersScreensGlobal.h"

#include <QWidget>

class QPushButton;

// "Map Targeting": the small panel on top that says a target is to be clicked on the battle map, with
// its "Cancel".
class QORDESK_ENCOUNTERS_SCREENS_EXPORT TformMapTargeting : public QWidget
{
    Q_OBJECT
public:
    explicit TformMapTargeting(QWidget *parent = nullptr);

    QPushButton *butCancel = nullptr;

signals:
    void cancelled();
};
