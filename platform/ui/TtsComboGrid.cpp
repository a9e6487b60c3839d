/*
 * Builds the drop-down's grid for browsing only, with its heading hidden.
 */
#include "platform/ui/TtsComboGrid.h"

#include "platform/ui/TtsGrid.h"

TtsComboGrid::TtsComboGrid()
    : m_grid(std::make_unique<TtsGrid>())
{
    m_grid->SetGridMode(TtsGridMode::gmBrowse);
    m_grid->SetHeadingOn(false);
}

TtsComboGrid::~TtsComboGrid() = default;
