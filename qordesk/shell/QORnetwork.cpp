/*
 * Builds the network settings holder, with its defaults, named "qor".
 */
#include "qordesk/shell/QORnetwork.h"

QORnetwork::QORnetwork(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("qor"));
}
