/*
 * Loads the core actions from a data set into an in-memory list. The caller then builds its tree
 * and menu through Arrange's depth-first callback, and UpdateAvailability sets each action's
 * visibility from its expression. Arrange hands out list positions, and Load clears the list, so a
 * reload drops every index, menu item link and tree node link the caller held.
 */
#include "qordesk/core/services/CoreActions.h"

#include "platform/db/TDataSet.h"
#include "platform/db/TField.h"

#include <QAction>

namespace {

QString text(TDataSet &row, const char *fieldName)
{
    const TField *field = row.FindField(QLatin1String(fieldName));
    // A missing column gives an empty text rather than an error.
    return field ? field->AsString() : QString();
}

bool truth(TDataSet &row, const char *fieldName)
{
    const TField *field = row.FindField(QLatin1String(fieldName));
    // A missing or null field counts as false.
    return field && !field->IsNull() && field->AsBoolean();
}

// A script value given as text, read as a truth value: "false" and numbers equal to zero are false.
bool textIsTrue(const QString &value)
{
    const QString trimmed = value.trimmed();
    if (trimmed.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    bool isNumber = false;
    const double number = trimmed.toDouble(&isNumber);
    // Any text that is not a number counts as true: "yes" gives true, " 0.0 " gives false, "2"
    // gives true.
    return !isNumber || number != 0;
}

} // namespace

CoreActions &CoreActions::Program()
{
    static CoreActions actions;
    return actions;
}

void CoreActions::Load(TDataSet &actions)
{
    m_records.clear();
    // Reading starts at the first row wherever the cursor stood, and leaves the data set at its
    // end.
    actions.First();
    while (!actions.Eof()) {
        CoreAction record;
        record.name = text(actions, "Name");
        record.parent = text(actions, "Parent");
        record.description = text(actions, "Desc");
        record.available = text(actions, "Available");
        record.expression = text(actions, "Expr");
        const TField *id = actions.FindField(QStringLiteral("ID"));
        // A row without an ID column gets 0.
        record.id = id ? id->AsInteger() : 0;
        record.isAction = truth(actions, "IsAction");
        record.subList = truth(actions, "SubList");
        record.codeOverride = truth(actions, "CodeOverride");
        m_records.push_back(std::move(record));
        actions.Next();
    }
}

CoreAction *CoreActions::Find(int id)
{
    for (CoreAction &record : m_records) {
        if (record.id == id)
            return &record;
    }
    return nullptr;
}

QStringList CoreActions::Arrange(const PlaceAction &place) const
{
    // The path starts with the empty name, so a top-level action with an empty name is found
    // already on its path and skipped.
    QStringList path { QString() };
    QStringList skipped;
    arrangeUnder(-1, QString(), path, skipped, place);
    return skipped;
}

void CoreActions::arrangeUnder(int parentIndex, const QString &parentName, QStringList &path,
    QStringList &skipped, const PlaceAction &place) const
{
    const QString parent = parentName.trimmed();
    for (int index = 0; index < int(m_records.size()); ++index) {
        const CoreAction &record = m_records[index];
        // At the top level an empty-named action matches whatever its parent, so it reaches the
        // skip below.
        const bool below = record.parent == parent || (parent.isEmpty() && record.name.isEmpty());
        if (!below)
            continue;
        // Descending into a name already on the path would list the same actions under themselves
        // without end.
        if (path.contains(record.name.trimmed())) {
            skipped.append(record.name);
            continue;
        }
        // The parent is placed before recursion places its children, so its node exists when they
        // are attached under it.
        place(parentIndex, index);
        path.append(record.name.trimmed());
        arrangeUnder(index, record.name, path, skipped, place);
        // Popping after the recursion keeps only the current ancestors on the path, so a name may
        // appear again on a sibling branch.
        path.removeLast();
    }
}

void CoreActions::UpdateAvailability(const Evaluate &evaluate)
{
    for (CoreAction &record : m_records) {
        if (record.available.isEmpty()) {
            record.visible = true;
        } else {
            const QString value = evaluate(record.available);
            // An empty result hides the action; otherwise textIsTrue decides.
            record.visible = !value.isEmpty() && textIsTrue(value);
        }
        // A menu item already destroyed reads as null and is skipped; the visibility is still
        // recorded.
        if (record.menuItem)
            record.menuItem->setVisible(record.visible);
    }
}
