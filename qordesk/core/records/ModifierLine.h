#pragma once

#include "qordesk/core/CoreGlobal.h"

#include <QList>
#include <QString>
#include <optional>

// One modifier as a line of a record's "Modifiers" memo: eighteen fields separated by ":", without
// escaping (a field must hold no ":" and no line break). Direct lines ("D") are the record's own;
// inherited ones ("I") were copied from the records the creature gets modifiers from.
struct QORDESK_CORE_EXPORT ModifierLine
{
    bool inherited = false;
    int catId = 0;
    int ownerId = 0;
    QString attribute;
    int rank = 0;
    QString value;
    QString activeExpr;
    QString adjustType;
    bool include = false;
    QString reason;
    bool stacks = false;
    QString valueExpr;
    QString modType;
    QString effectType;
    QString modExp;

    bool operator==(const ModifierLine &) const = default;
    // The same modifier, whatever the kind, category, owner and compiled statement of either line.
    bool sameModifier(const ModifierLine &other) const;
    // The same modifier with another number: the line stands in for the other.
    bool replaces(const ModifierLine &other) const;

    // The line with its 1-based index, ended by a line feed.
    QString format(int index) const;
    // The rows of a text: direct rows first, numbered from 1.
    static QString write(const QList<ModifierLine> &direct, const QList<ModifierLine> &inherited);
    // A line whose format field is not 1 gives none.
    static std::optional<ModifierLine> read(const QString &line);
    static QList<ModifierLine> readAll(const QString &text);

    // The text lines of a memo, line ends of either kind, empty lines left out.
    static QStringList lines(const QString &text);
    // The lines of a source's memo as the lines an owner inherits from it ("I" for their kind).
    static QStringList asInherited(const QString &text);
    // Lines as a memo stores them, each ended by a carriage return and line feed.
    static QString joinLines(const QStringList &lines);
    // The category field of a text line (0 when it is no number).
    static int categoryOf(const QString &line);
    // A modifier as the script statement that applies it ("AC = AC + (2);"), wrapped in its condition
    // unless that is exactly "true"; an unknown adjust type gives an empty statement.
    static QString compile(
        const QString &attribute, const QString &adjustType, const QString &value, const QString &activeExpr);
    // A "Modifiers" text that is too short to hold a line counts as empty where sources are collected.
    static QString orEmpty(const QString &text);
};
