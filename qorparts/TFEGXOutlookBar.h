#pragma once

#include "qorparts/QorPartsGlobal.h"
#include "qorparts/TGXCustomOutlookBar.h"

// The outlook bar as windows place it.
class QORPARTS_EXPORT TFEGXOutlookBar : public TGXCustomOutlookBar
{
    Q_OBJECT

public:
    using TGXCustomOutlookBar::TGXCustomOutlookBar;
};
