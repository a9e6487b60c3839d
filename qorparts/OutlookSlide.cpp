#include "qorparts/OutlookSlide.h"

#include <algorithm>

void OutlookSlide::start(int fromSection, int toSection, int distance)
{
    m_from = fromSection;
    m_to = toSection;
    m_distance = std::max(distance, 0);
    m_moved = 0;
    m_active = true;
}

bool OutlookSlide::advance()
{
    m_moved = std::min(m_moved + stepPixels, m_distance);
    return m_moved >= m_distance;
}

int OutlookSlide::offsetOf(int section) const
{
    if (!m_active)
        return 0;
    // Moving down the list, the buttons after the old section rise from the bottom; moving up, the
    // buttons after the new section sink to the bottom.
    if (m_to > m_from && section > m_from && section <= m_to)
        return -m_moved;
    if (m_to < m_from && section > m_to && section <= m_from)
        return m_moved;
    return 0;
}
