#pragma once

#include <QString>

// A text as HTML: rich text (a text beginning "{\rtf") is converted; any other text is escaped, its
// line feeds becoming "<br>" and its carriage returns dropped.
QString TextToHtml(const QString &text);
