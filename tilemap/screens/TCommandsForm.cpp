/*
 * Shows a separate window listing each editor command beside its keys. Rows holds the fixed pairs.
 * The constructor splits them into two read-only text columns side by side, so line n of one
 * column belongs to line n of the other. The Hide button only hides the window, so the editor can
 * show the same window again.
 */
#include "tilemap/screens/TCommandsForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

const QList<QPair<QString, QString>> &TCommandsForm::Rows()
{
    // A function-local static built once, on the first call, and shared by reference afterwards;
    // its order is the order of the lines shown.
    static const QList<QPair<QString, QString>> rows {
        { "Select a tile in the palette window", "[Left-click]" },
        { "Paint selected tile in the map", "[Left-click]" },
        { "Rotate tile counterclockwise", "[Shift + Left-click]    or  \"<\"  or  \",\"" },
        { "Rotate tile clockwise", "[Shift + Right-click]  or  \">\"  or  \".\"" },
        { "Zoom out", "[Zoom out button]   or  \"-\"   or  \"_\"" },
        { "Zoom in", "[Zoom in button]     or  \"=\"  or  \"+\"" },
        { "Select tile under map cursor", "[Spacebar]" },
        { "Open Describe Tile Window", "\"t\" or \"T\" or Popup Menu" },
        { "Open Doors Window", "\"d\" or \"D\" or Popup Menu" },
        { "Toggle size of palette window", "\"s\"  or  \"S\"" },
        { "Hide/Show palette window", "\"h\"  or  \"H\"" },
        { "Toggle North door", "NUMPAD 8" },
        { "Toggle East door", "NUMPAD 6" },
        { "Toggle South door", "NUMPAD 2" },
        { "Toggle West door", "NUMPAD 4" },
        { "Toggle Center door", "NUMPAD 5" },
        { "Scroll map", "Arrow keys" },
        { "Hide/Show Grid Lines", "[Ctrl] + G" },
        { "Hide/Show Doors", "[Ctrl] + D" },
        { "Hide/Show Labels", "[Ctrl] + L" },
        { "Undo", "[Ctrl] + Z" },
        { "Redo", "[Ctrl] + R" },
        { "Cut selection", "[Ctrl] + X" },
        { "Copy selection", "[Ctrl] + C" },
        { "Paste selection", "[Ctrl] + V" },
    };
    return rows;
}

// Qt::Window makes the widget a top-level window of its own while its parent still owns it.
TCommandsForm::TCommandsForm(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("CommandsForm"));
    setWindowTitle(QStringLiteral("Commands"));
    QStringList commands, keys;
    // Parallel lists keep each command and its keys at the same line index.
    for (const auto &row : Rows()) {
        commands << row.first;
        keys << row.second;
    }
    // Wrapping is turned off because a wrapped line in one column would push every later line out
    // of step with the other column.
    auto column = [this](const QStringList &lines) {
        auto *text = new QPlainTextEdit(lines.join(QLatin1Char('\n')), this);
        text->setReadOnly(true);
        text->setLineWrapMode(QPlainTextEdit::NoWrap);
        return text;
    };
    commandColumn = column(commands);
    keyColumn = column(keys);
    auto *hide = new QPushButton(QStringLiteral("Hide"), this);
    connect(hide, &QPushButton::clicked, this, &TCommandsForm::Button1Click);
    auto *columns = new QHBoxLayout;
    columns->addWidget(commandColumn);
    columns->addWidget(keyColumn);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(
        new QLabel(QStringLiteral("See the Tile Mapper's page of the manual for more information"), this));
    bottom->addStretch();
    bottom->addWidget(hide);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addLayout(bottom);
    resize(620, 520);
}

// Hiding rather than closing keeps the widget alive for the next time the editor shows it.
void TCommandsForm::Button1Click()
{
    hide();
}
