#pragma once

#include "qordesk/campaign/CampaignGlobal.h"

#include "platform/db/DataSetTypes.h"
#include "platform/script/TScriptError.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

class TDataSet;
class VarSearchStack;

// What generating a report asks of the program: the script host's evaluation and its variable search
// stack, the rows selected in a data set's primary grid, and the shared filter dialog. The program hands
// its own; tests hand theirs.
class QORDESK_CAMPAIGN_EXPORT ReportGenerationServices
{
public:
    virtual ~ReportGenerationServices();

    // A name the script host resolves as a variable, or any script expression; an invalid value is Null.
    virtual QVariant evaluate(const QString &expression) = 0;
    // Runs script statements; false when the script raised an error (the script host has reported it).
    virtual bool runScript(const QString &statement) = 0;
    // The error the last evaluate or runScript raised, handed over once; none when it ran well. The
    // program keeps a report's script errors here instead of opening a window for each, which a tag in a
    // repeat block would do once per record.
    virtual std::optional<TScriptError> takeScriptError() { return std::nullopt; }
    virtual VarSearchStack &searchStack() = 0;
    // The rows selected in the grid registered as the data set's primary list, in selection order; none
    // when no such grid is there.
    virtual QList<TBookmark> selectedRows(TDataSet *dataSet) = 0;
    // Detaches the shared filter dialog from the data set a query tag prepared it for.
    virtual void detachFilterDialog() = 0;
    // Asked at each record of a repeat block and before each tag that runs a script, so that the program
    // can keep its windows painted however slow a record or a tag is; false stops the report (the user's
    // Stop). Kept cheap: it is asked very often.
    virtual bool carryOn() { return true; }
};
