#pragma once

#include "qordesk/creatures/screens/RuleTableEditor.h"

class QLabel;
class QPushButton;
class TDBLookupComboBox;

// "Group": the groups of creatures of the adventure (parties and encounters) with their map, encounter
// level, colour and notes. Choosing a map moves the group's creatures onto it.
class QORDESK_CREATURES_SCREENS_EXPORT TformGroups : public RuleTableEditor
{
    Q_OBJECT
public:
    explicit TformGroups(QWidget *parent = nullptr);
    ~TformGroups() override;

    // Asks for a colour; OK writes it into the group's Color, cancel changes nothing.
    void butColorClick();
    // Every creature of the group goes onto the group's map in the current adventure.
    void cmbMapClick();
    void butUpdateClick();

    // Colour values as the Color field keeps them: red in the lowest byte, blue in the third.
    static int ColorValue(const QColor &color);
    static QColor ColorOf(int value);

    TDBLookupComboBox *cmbMap = nullptr;
    QPushButton *butColor = nullptr;
    QLabel *txtColor = nullptr;
    QPushButton *butUpdate = nullptr;

private:
    void showColor();
    TDataSource *m_groupWatch = nullptr;
};

extern QORDESK_CREATURES_SCREENS_EXPORT TformGroups *formGroups;
