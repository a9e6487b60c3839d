#pragma once

#include "qordesk/creatures/screens/CreaturesScreensGlobal.h"

#include <QDialog>

class QPushButton;
class QLineEdit;

// "Add New Group": names the group that the "GroupGen" command has just appended; the name goes into
// the new row when the dialog is confirmed.
class QORDESK_CREATURES_SCREENS_EXPORT TformAddGroup : public QDialog
{
    Q_OBJECT
public:
    explicit TformAddGroup(QWidget *parent = nullptr);
    ~TformAddGroup() override;

    // "GroupGen": appends a group, names it here and, on OK, posts it and opens the groups screen; on
    // cancel the new group goes again (cancelled, or deleted when something posted it meanwhile).
    static bool GenerateGroup();

    QLineEdit *edName = nullptr;
    QPushButton *butOk = nullptr;
    QPushButton *butCancel = nullptr;
};

extern QORDESK_CREATURES_SCREENS_EXPORT TformAddGroup *formAddGroup;
