#pragma once

#include "qorparts/QorPartsGlobal.h"

// The slide from one selected section to another: the buttons between the two move across the slider,
// five pixels a step, until they have crossed its whole height.
class QORPARTS_EXPORT OutlookSlide
{
public:
    static constexpr int stepPixels = 5;

    void start(int fromSection, int toSection, int distance);
    // Moves one step; true once the buttons have arrived.
    bool advance();
    void stop() { m_active = false; }

    bool active() const { return m_active; }
    int targetSection() const { return m_to; }
    // How far a section's button is drawn from its place in the layout of the old selection.
    int offsetOf(int section) const;

private:
    bool m_active = false;
    int m_from = -1;
    int m_to = -1;
    int m_distance = 0;
    int m_moved = 0;
};
