#pragma once

#include "qordesk/creatures/screens/CreaturesScreensGlobal.h"

#include <QDialog>
#include <QPoint>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

// "Ability Scores": the current creature's ability rolls and the adjustments the rule scripts give,
// with rolls and the level and other adjustments editable and rolls swapped by dragging one onto
// another.
class QORDESK_CREATURES_SCREENS_EXPORT TformAbilityScores : public QDialog
{
    Q_OBJECT
public:
    explicit TformAbilityScores(QWidget *parent = nullptr);

    // Shows the dialog modally over the current creature and frees it afterwards.
    static void Execute();

    void LoadAbilityRolls();
    void butRollClick();
    // After any cell edit: the rolls go into the creature, the two adjustment rows to the scripts.
    void gridCellEdit();
    // A roll dropped onto another cell: only a roll onto another roll swaps them; false otherwise.
    bool DropRoll(int fromRow, int fromColumn, int toRow, int toColumn);

    QTableWidget *grid = nullptr;
    QComboBox *cmbMethod = nullptr;
    QPushButton *butRoll = nullptr;
    QLineEdit *edPoints = nullptr;
    QPlainTextEdit *memRolls = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Ends a drag of a roll, taking back the drag's cursor.
    void endRollDrag();

    bool m_loading = false;
    // The roll a drag started from (one drag only) and where the mouse was pressed on it.
    int m_dragRow = -1, m_dragColumn = -1;
    QPoint m_pressAt;
    bool m_dragging = false;
};
