#pragma once

#include "qordesk/shell/ShellGlobal.h"

#include <QWidget>

class QCheckBox;
class QPushButton;
class QTabWidget;
class TDBEdit;
class TDBNavigator;
class TtsDBGrid;

// "Database Definitions": the program's data dictionary, one row per data set, edited by hand and
// brought up to date from the tables attached to the database.
class QORDESK_SHELL_EXPORT TformDbDef : public QWidget
{
    Q_OBJECT
public:
    explicit TformDbDef(QWidget *parent = nullptr);
    ~TformDbDef() override;

    void FormCreate();
    void BitBtn1Click();
    void BitBtn2Click();

    TDBEdit *edProgName = nullptr;
    TDBEdit *edTabName = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QCheckBox *chkOnTop = nullptr;
    QTabWidget *pages = nullptr;
    TtsDBGrid *gridDef = nullptr;
    TDBEdit *edTransAlias = nullptr;
    TDBEdit *edViewFunc = nullptr;
    TDBEdit *edHelp = nullptr;
    TDBEdit *edViewXML = nullptr;
    TDBEdit *edUserName = nullptr;
    TDBEdit *edDescField = nullptr;
    TDBNavigator *navDef = nullptr;
    QPushButton *BitBtn2 = nullptr;
    TtsDBGrid *gridDrag = nullptr;
    QPushButton *butUpdateDrag = nullptr;
};

// The definitions window, made on first use.
extern QORDESK_SHELL_EXPORT TformDbDef *formDbDef;
QORDESK_SHELL_EXPORT void ShowDbDefinitions();
