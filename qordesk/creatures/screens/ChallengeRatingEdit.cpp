/*
 * Binds an edit box to a challenge rating field: the stored number is shown through
 * ChallengeRating::Text, and typed text is turned back into a number or refused.
 */
#include "qordesk/creatures/screens/ChallengeRatingEdit.h"

#include "platform/db/EDatabaseError.h"
#include "platform/db/TField.h"
#include "qordesk/core/records/ChallengeRating.h"

ChallengeRatingEdit::ChallengeRatingEdit(QWidget *parent)
    : TDBEdit(parent)
{
}

void ChallengeRatingEdit::dataChange()
{
    TField *field = Field();
    setText(field ? ChallengeRating::Text(field->Value()) : QString());
}

void ChallengeRatingEdit::updateData()
{
    TField *field = Field();
    if (!field)
        return;
    const QString typed = text().trimmed();
    // Blank text clears the field to null rather than storing zero.
    if (typed.isEmpty()) {
        field->Clear();
        return;
    }
    bool number = false;
    std::optional<double> rating = ChallengeRating::Parse(typed);
    if (!rating)
        if (const double value = typed.toDouble(&number); number && value >= 0)
            rating = value;
    // Thrown inside the link's record update, so the refusal is shown and the field is left alone.
    if (!rating)
        throw EDatabaseError(QStringLiteral("A challenge rating is a number or a fraction such as 1/3; \"%1\" is neither.")
                                 .arg(typed));
    field->SetAsFloat(*rating);
}
