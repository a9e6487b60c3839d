#pragma once

#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

class QORtoolbar;

// What the screen cache keeps of one screen class for the run: where the screen last floated, whether it
// was docked or on top, and the live screen while one exists. Nothing of it is written to disk.
struct ToolBrDef
{
    // The floating bounds in screen coordinates; right and bottom lie just outside (left + width).
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    QString className; // the cache key, compared case-sensitively
    QString profile;   // what the class's last instance saved, for the next one to load
    bool deleteOnHide = false;
    bool onTop = false;
    bool docked = false;
    QPointer<QWidget> form;        // none between two instances of the class
    QORtoolbar *toolbar = nullptr; // in a toolbar's own record: that toolbar

    QRect bounds() const { return QRect(left, top, right - left, bottom - top); }
    void setBounds(const QRect &rect)
    {
        left = rect.x();
        top = rect.y();
        right = rect.x() + rect.width();
        bottom = rect.y() + rect.height();
    }
};
