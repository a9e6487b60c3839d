#pragma once

#include "qorparts/QorPartsGlobal.h"
#include "qorparts/TFECustomCaptionPanel.h"

// The caption panel as windows place it.
class QORPARTS_EXPORT TFECaptionPanel : public TFECustomCaptionPanel
{
    Q_OBJECT

public:
    using TFECustomCaptionPanel::TFECustomCaptionPanel;
};
