#pragma once

#include "qordesk/creatures/screens/CreaturesScreensGlobal.h"

#include <QMap>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QORtoolbar;
class QPushButton;
class QorDBgrid;
class TDataSource;

// One class's skill assignment texts, as edited in memory.
struct SkillType
{
    QString ClassSkills;
    QString CrossSkills;
};

// "Class Skills": which skills are class skills and which cross-class skills of every class, edited in
// memory by class or by skill and written into the classes' Vars on "Save All Changes".
class QORDESK_CREATURES_SCREENS_EXPORT TformClassSkills : public QWidget
{
    Q_OBJECT
public:
    explicit TformClassSkills(QWidget *parent = nullptr);
    ~TformClassSkills() override;

    // Reads every class's texts and the skill names from the database, dropping changes not saved.
    void Load();
    void cmbByChange();
    // A record change of the list (fromSave: run by "Save All Changes").
    void dsDataChange(bool fromSave);
    void butSaveClick();
    void butCancelClick();
    // Moves the selected entries of one visible list to another.
    void Move(QListWidget *from, QListWidget *to);

    QMap<QString, SkillType> lstClasses; // by class name
    QStringList lstSkills;
    bool ByClass = true;
    bool ListsModified = false;
    QString CurrentClassName;
    int CurrentSkillID = -1;

    QORtoolbar *tbClassSkills = nullptr;
    QComboBox *cmbBy = nullptr;
    QorDBgrid *grid = nullptr;
    TDataSource *ds = nullptr;
    QLineEdit *edName = nullptr;
    QLabel *labAvail = nullptr;
    QListWidget *lstAvail = nullptr;
    QListWidget *lstClass = nullptr;
    QListWidget *lstCross = nullptr;
    QPushButton *butSave = nullptr;
    QPushButton *butCancel = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void fillLists();
    void carryLists();
    QString currentName() const;
    int currentSkillId() const;
};

extern QORDESK_CREATURES_SCREENS_EXPORT TformClassSkills *formClassSkills;
