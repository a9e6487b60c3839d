#pragma once

#include "platform/PlatformCoreGlobal.h"

#include <QTextCharFormat>

// The character properties of a run of RTF text, as its control words set them: font and colour by their
// index in the document's tables, size in half points.
struct PLATFORM_CORE_EXPORT RtfCharFormat
{
    int font = -1; // -1: the document's default font (\deff)
    int halfPoints = 24;
    int colour = 0;     // 0: the automatic colour
    int background = 0; // 0: none
    int raise = 0;      // half points above (or, negative, below) the baseline
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool hidden = false;
    QTextCharFormat::VerticalAlignment vertical = QTextCharFormat::AlignNormal;

    bool operator==(const RtfCharFormat &) const = default;
};
