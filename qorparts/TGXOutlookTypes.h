#pragma once

// The outlook bar's enumerations and its hit-test result.

enum TGXButtonState { bsUp, bsDown };
enum TGXHitResult { hrNone, hrSection, hrIcon, hrButton, hrIconText };
enum TGXOutlookFrameStyle { fsRaised, fsLowered, fsButton, fsNone, fsRowRaised, fsRowLowered, fsRowButton };
enum TGXScrollBtnStyle { sbButton, sbSlider };

// What lies under a point: a section button, an item's icon or text, or a scroll button (index 1 up,
// 0 down).
struct TGXHit
{
    TGXHitResult kind = hrNone;
    int index = -1;

    bool operator==(const TGXHit &) const = default;
};
