/*
 * Reduces a player name to its comparison form: compatibility normalisation, then case folding,
 * then each UTF-16 unit found in the look-alike table replaced by its Latin letter.
 */
#include "qor/PlayerNameSkeleton.h"

namespace {

// Case-folded Cyrillic and Greek letters and the Latin letter that either of their cases imitates.
struct LookAlike
{
    char16_t letter;
    char16_t latin;
};

// clang-format off
constexpr LookAlike lookAlikes[] = {
    // Cyrillic
    { u'\u0430', u'a' }, { u'\u0432', u'b' }, { u'\u0435', u'e' }, { u'\u0456', u'i' }, { u'\u0458', u'j' },
    { u'\u043A', u'k' }, { u'\u043C', u'm' }, { u'\u043D', u'h' }, { u'\u043E', u'o' }, { u'\u0440', u'p' },
    { u'\u0441', u'c' }, { u'\u0442', u't' }, { u'\u0443', u'y' }, { u'\u0445', u'x' }, { u'\u0455', u's' },
    { u'\u0501', u'd' }, { u'\u04BB', u'h' }, { u'\u051B', u'q' }, { u'\u051D', u'w' }, { u'\u04CF', u'l' },
    // Greek
    { u'\u03B1', u'a' }, { u'\u03B2', u'b' }, { u'\u03B5', u'e' }, { u'\u03B7', u'h' }, { u'\u03B9', u'i' },
    { u'\u03BA', u'k' }, { u'\u03BC', u'm' }, { u'\u03BD', u'n' }, { u'\u03BF', u'o' }, { u'\u03C1', u'p' },
    { u'\u03C4', u't' }, { u'\u03C5', u'y' }, { u'\u03C7', u'x' }, { u'\u03B6', u'z' }, { u'\u03F2', u'c' },
    { u'\u03F3', u'j' },
    // Latin letters without their dot
    { u'\u0131', u'i' }, { u'\u0237', u'j' },
};
// clang-format on

char16_t latinFor(char16_t letter)
{
    // The table is searched linearly; a unit it does not list, every ASCII letter included, comes
    // back unchanged.
    for (const LookAlike &entry : lookAlikes) {
        if (entry.letter == letter)
            return entry.latin;
    }
    return letter;
}

} // namespace

QString PlayerNameSkeleton::of(const QString &name)
{
    // Folding comes before the lookup because the table lists only folded forms; "DM" and "dm"
    // thus both become "dm" before any replacement.
    QString folded = name.normalized(QString::NormalizationForm_KC).toCaseFolded();
    for (QChar &c : folded)
        c = QChar(latinFor(c.unicode()));
    return folded;
}
