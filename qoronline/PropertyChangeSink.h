#pragma once

#include "qoronline/QorOnlineGlobal.h"

// A host that wants a say in the control's property changes: asked before each change, told after it.
class QORONLINE_EXPORT PropertyChangeSink
{
public:
    virtual ~PropertyChangeSink();
    // False refuses the change; the control then changes nothing.
    virtual bool OnRequestEdit(int dispId) = 0;
    virtual void OnChanged(int dispId) = 0;
};
