#pragma once

#include "qordesk/core/CoreGlobal.h"

#include <QList>
#include <QString>
#include <QStringList>

class QTextStream;
class TDataSet;

// The one-time conversion of the races' attack texts ("2 claws +5 melee, bite +0 melee; or longsword
// +5") into attack routines and their weapon rows, with the weapons as race items.
class QORDESK_CORE_EXPORT RaceAttackConversion
{
public:
    struct Weapon
    {
        int repeat = 1;
        QString name;
        QString sizeWord;
        QString bonus;
        QString type;
        QString damage;
    };
    using Routine = QList<Weapon>;

    // The data sets it works on: the races, and the race's items, attack routines and the routine's
    // weapons, each following its master.
    struct Tables
    {
        TDataSet *races = nullptr;
        TDataSet *raceItems = nullptr;
        TDataSet *attacks = nullptr;
        TDataSet *weapons = nullptr;
    };

    // One weapon text and the damage parts of its routine.
    static Weapon ParseWeapon(const QString &text, const QStringList &damageParts);
    // A race's attack and damage texts as routines.
    static QList<Routine> ParseRoutines(const QString &attacks, const QString &damage);

    // Converts every race from the current one to the last, writing the trace into the file. Each race's
    // rows are written in one transaction; a failure undoes that race's rows and goes to the caller.
    // Gives the number of races converted.
    static int Convert(const Tables &tables, const QString &traceFile);

private:
    static void convertRace(const Tables &tables, QTextStream &trace);
};
