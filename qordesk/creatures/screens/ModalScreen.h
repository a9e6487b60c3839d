#pragma once

#include "qordesk/creatures/screens/CreaturesScreensGlobal.h"

#include "platform/sys/DialogHook.h"

#include <QString>

#include <optional>

class QWidget;

// Shows a screen of the screen cache modally: floating, application-modal, until it is hidden or freed.
class QORDESK_CREATURES_SCREENS_EXPORT ModalScreen
{
public:
    // The dialog hook's answer when one decides the run (nothing is shown then); empty after a real run.
    static std::optional<DialogResult> Run(QWidget &screen, const QString &className);
};
