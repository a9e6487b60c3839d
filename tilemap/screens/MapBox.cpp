/*
 * A fixed 640 × 640 widget that paints the renderer's map bitmap at its top-left corner. It passes
 * its mouse presses, moves, releases and double clicks to the TForm1 handlers as widget-local
 * points. TForm1 scrolls at zoom 1 by moving this widget inside its panel.
 */
#include "tilemap/screens/MapBox.h"

#include "tilemap/screens/TForm1.h"

#include <QMouseEvent>
#include <QPainter>

MapBox::MapBox(TForm1 &mapEditor, QWidget *parent)
    : QWidget(parent)
    , editor(mapEditor)
{
    setObjectName(QStringLiteral("MapBox"));
    setFixedSize(640, 640);
    // Moves arrive without a button held too, so the editor can update the cursor preview and the
    // tile coordinates while the mouse hovers.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

void MapBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(0, 0, editor.renderer.mapBitmap());
}

void MapBox::mousePressEvent(QMouseEvent *event)
{
    // Takes the focus on a click so the key commands, which this widget does not handle, reach the
    // editor window.
    setFocus();
    editor.MapBoxMouseDown(event->button(), event->modifiers(), event->position().toPoint());
}

void MapBox::mouseMoveEvent(QMouseEvent *event)
{
    editor.MapBoxMouseMove(event->modifiers(), event->position().toPoint());
}

void MapBox::mouseReleaseEvent(QMouseEvent *event)
{
    editor.MapBoxMouseUp(event->button(), event->modifiers());
}

void MapBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second click of a double click paints as an ordinary click.
    editor.MapBoxMouseDown(event->button(), event->modifiers(), event->position().toPoint());
    // The press is replayed before the double click handler runs, so the handler sees CurCol and
    // CurRow for this point.
    editor.MapBoxDblClick(event->button(), event->modifiers());
}
