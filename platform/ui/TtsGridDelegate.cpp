/*
 * Makes, fills and reads back the in-place cell editors, chosen by the column's button type: a
 * drop-down whose list the screen fills, spin buttons that report each step to the grid, a text
 * with a button, or Qt's own editor. Qt calls createEditor, then setEditorData with the cell's
 * edit value, then setModelData when the edit ends. The model's indexes count from 0, and each is
 * turned into the grid's column and row numbers from 1 before the grid is asked anything.
 * initStyleOption also marks the current cell as selected and fits pictures to their cells.
 */
#include "platform/ui/TtsGridDelegate.h"

#include "platform/ui/TtsComboGrid.h"
#include "platform/ui/TtsCustomGrid.h"
#include "platform/ui/TtsGrid.h"
#include "platform/ui/TtsGridModel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QSpinBox>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

namespace {

// Spin buttons that report to the grid; the grid steps the cell or lets the screen do it.
class CellSpinBox : public QSpinBox
{
public:
    CellSpinBox(QWidget *parent, TtsCustomGrid *grid, int col, int row)
        : QSpinBox(parent)
        , m_grid(grid)
        , m_col(col)
        , m_row(row)
    {
        // The full int range keeps QSpinBox from clamping the cell's number; the grid's handler
        // decides the values.
        setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    }
    // Each step counts as one button press: a step of 3 makes three sbUp calls and -2 makes two
    // sbDown calls. The box then shows what the grid stored, so a handler that steps in its own
    // way, or not at all, is what the user sees.
    void stepBy(int steps) override
    {
        const TtsSpinButton button = steps > 0 ? TtsSpinButton::sbUp : TtsSpinButton::sbDown;
        for (int i = 0; i < std::abs(steps); ++i)
            m_grid->spinButtonClick(m_col, m_row, button);
        setValue(m_grid->gridModel()->cellValue(m_col, m_row).toInt());
    }

private:
    TtsCustomGrid *m_grid;
    int m_col;
    int m_row;
};

// The drop-down of a cell with the rows the screen gave it.
class CellComboBox : public QComboBox
{
public:
    explicit CellComboBox(QWidget *parent)
        : QComboBox(parent)
    {
    }
    TtsComboGrid list;
    // The text of the row last chosen from the list, which a typable cell tells from typed text.
    QString chosen;
};

// A text with a button beside it.
class CellButtonEdit : public QWidget
{
public:
    CellButtonEdit(QWidget *parent, TtsCustomGrid *grid, int col, int row)
        : QWidget(parent)
        , edit(new QLineEdit(this))
    {
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(edit);
        auto *button = new QToolButton(this);
        button->setText(QStringLiteral("..."));
        layout->addWidget(button);
        // Focus given to the editor goes on to the text.
        setFocusProxy(edit);
        // The button reports the cell's column and row, taken when the editor was made.
        QObject::connect(
            button, &QToolButton::clicked, this, [grid, col, row] { grid->buttonDown(col, row); });
    }
    QLineEdit *edit;
};

} // namespace

TtsGridDelegate::TtsGridDelegate(TtsCustomGrid *grid)
    : QStyledItemDelegate(grid)
    , m_grid(grid)
{
}

QWidget *TtsGridDelegate::createEditor(
    QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const int col = index.column() + 1;
    const int row = index.row() + 1;
    const TtsColumn *column = m_grid->Col(col);
    // A column number with no column gives no editor, so the cell cannot be edited.
    if (!column)
        return nullptr;
    switch (column->ButtonType()) {
    case TtsButtonType::btCombo: {
        auto *combo = new CellComboBox(parent);
        m_grid->comboInit(combo->list, col, row);
        TtsGrid *list = combo->list.Grid();
        if (list->Rows() == 0) {
            // No list: the cell takes free text.
            combo->setEditable(true);
            return combo;
        }
        // The popup is a table that shows all the list's columns; a click chooses a whole row.
        auto *view = new QTableView;
        view->horizontalHeader()->hide();
        view->verticalHeader()->hide();
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        combo->setModel(list->model());
        combo->setView(view);
        // The box shows the value column, clamped into 1..Cols and made 0-based: a ValueCol of 0
        // with 3 columns gives 0, and 5 gives 2.
        combo->setModelColumn(std::clamp(combo->list.ValueCol(), 1, std::max(list->Cols(), 1)) - 1);
        // The popup is at least as wide as the visible columns together; hidden ones add nothing.
        int width = 0;
        for (int c = 1; c <= list->Cols(); ++c) {
            view->setColumnWidth(c - 1, list->Col(c)->Width());
            view->setColumnHidden(c - 1, !list->Col(c)->Visible());
            width += list->Col(c)->Visible() ? list->Col(c)->Width() : 0;
        }
        view->setMinimumWidth(width);
        // A row chosen from the list is the cell's new value.
        connect(combo, &QComboBox::activated, this, [this, combo] {
            combo->chosen = combo->currentText();
            emit const_cast<TtsGridDelegate *>(this)->commitData(combo);
            emit const_cast<TtsGridDelegate *>(this)->closeEditor(combo);
        });
        if (column->ComboTypable()) {
            // The text is typed, or the list dropped down by its button.
            combo->setEditable(true);
            combo->setInsertPolicy(QComboBox::NoInsert);
            return combo;
        }
        // The list drops down as the cell opens.
        QTimer::singleShot(0, combo, [combo] {
            if (combo->isVisible())
                combo->showPopup();

        });
        return combo;
    }
    case TtsButtonType::btSpin:
        return new CellSpinBox(parent, m_grid, col, row);
    case TtsButtonType::btNormal: {
        auto *editor = new CellButtonEdit(parent, m_grid, col, row);
        if (column->MaxLength() > 0)
            editor->edit->setMaxLength(column->MaxLength());
        return editor;
    }
    case TtsButtonType::btNone:
        break;
    }
    // btNone uses Qt's editor for the value; a max length applies only when that editor is a
    // QLineEdit.
    QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto *line = qobject_cast<QLineEdit *>(editor); line && column->MaxLength() > 0)
        line->setMaxLength(column->MaxLength());
    return editor;
}

void TtsGridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QVariant value = index.data(Qt::EditRole);
    // An editable box takes the text; a fixed one selects the row with the same text, or none when
    // no row matches (findText gives -1).
    if (auto *combo = dynamic_cast<CellComboBox *>(editor)) {
        if (combo->isEditable())
            combo->setEditText(value.toString());
        else
            combo->setCurrentIndex(combo->findText(value.toString()));
        return;
    }
    if (auto *spin = dynamic_cast<CellSpinBox *>(editor)) {
        spin->setValue(value.toInt());
        return;
    }
    if (auto *buttonEdit = dynamic_cast<CellButtonEdit *>(editor)) {
        buttonEdit->edit->setText(value.toString());
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void TtsGridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    const int col = index.column() + 1;
    const int row = index.row() + 1;
    if (auto *combo = dynamic_cast<CellComboBox *>(editor)) {
        TtsGrid *list = combo->list.Grid();
        // A value counts as typed when there is no list, no row was chosen yet, or the text
        // differs from the chosen row: after choosing "Red" and typing "Reddish", the text is
        // stored as it stands.
        const bool typed = combo->isEditable() && (list->Rows() == 0 || combo->chosen.isNull()
                                                       || combo->currentText() != combo->chosen);
        // A fixed box with no row chosen stores nothing.
        if (typed || combo->currentIndex() < 0) {
            if (combo->isEditable())
                model->setData(index, combo->currentText(), Qt::EditRole);
            return;
        }
        // The chosen row becomes the list's current row, and its value cell is read there and
        // passed through the screen's hook before it is stored.
        const int chosen = combo->currentIndex() + 1;
        list->SetCurrentDataRow(chosen);
        QVariant value = list->Cell(combo->list.ValueCol(), chosen);
        m_grid->comboGetValue(combo->list, col, row, value);
        model->setData(index, value, Qt::EditRole);
        return;
    }
    if (auto *spin = dynamic_cast<CellSpinBox *>(editor)) {
        // Typed digits are taken in first. Only a number that differs from the cell is stored,
        // because the steps from the buttons already went to the grid.
        spin->interpretText();
        if (spin->value() != m_grid->gridModel()->cellValue(col, row).toInt())
            model->setData(index, spin->value(), Qt::EditRole);
        return;
    }
    if (auto *buttonEdit = dynamic_cast<CellButtonEdit *>(editor)) {
        model->setData(index, buttonEdit->edit->text(), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

void TtsGridDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // With cell selection on, the current cell shows as a chosen cell; with it off only the row moves.
    if (m_grid->CellSelectMode() && index == m_grid->currentIndex())
        option->state |= QStyle::State_Selected;
    // Pictures are centred and drawn at the cell's size; an empty rect keeps Qt's size.
    const TtsColumn *column = m_grid->Col(index.column() + 1);
    if (column && column->ControlType() == TtsControlType::ctPicture) {
        option->decorationAlignment = Qt::AlignCenter;
        if (!option->rect.isEmpty())
            option->decorationSize = option->rect.size();
    }
}
