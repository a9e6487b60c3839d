#pragma once

#include "qordesk/shell/ShellGlobal.h"

#include "qordesk/core/services/PreferenceFiles.h"

#include <QDialog>
#include <functional>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;
class QORtoolbar;

// The preferences: named profiles of the program's main toolbars and options, the one chosen for the
// next start kept in "qor.cfg" of the program's folder, each profile in "<name>.prf" beside it.
class QORDESK_SHELL_EXPORT TformPref : public QDialog
{
    Q_OBJECT
public:
    // Reads "qor.cfg", loads and applies the chosen profile; shows itself or selects at once (see Start).
    explicit TformPref(const QString &folder, QWidget *parent = nullptr);
    ~TformPref() override;

    // The run's window, when it was made.
    static TformPref *Existing();
    static TformPref *Instance(const QString &folder);

    const QString &CurrentName() const { return m_currentName; }
    const QString &Folder() const { return m_folder; }

    void butSelectClick();
    void butLoadSelectedClick();
    void cmbPrefChange();
    void butSaveClick();
    void butSaveAsClick();
    void butDeleteClick();
    void butRefreshClick();
    void lstMainClickCheck(QListWidgetItem *item);
    void grpOutlookClick();
    // A style chosen by the user: shown, and kept in "qor.cfg" for the next start.
    void grpOutlookChosen(int style);
    // Whether the guide opens at start is kept in "qor.cfg" at once.
    void chkShowGuideClick();
    void chkConfigureClick();
    void ToolButton44Click();
    // What a profile changes at once: the mode of preparation, the "Action" toolbar and the creature
    // list's status and initiative columns switched off.
    void ApplyProfile();
    // After the splash: shown when it is to be shown every start (modally while the main window has not
    // shown yet), otherwise the profile is selected at once, without applying it. The start-up defaults
    // (ApplyProfile) follow once the main window shows.
    void Start();

    QORtoolbar *toolbar = nullptr;
    QListWidget *cmbPref = nullptr;
    QLineEdit *edPref = nullptr;
    QPlainTextEdit *memoDesc = nullptr;
    QListWidget *lstToolbar = nullptr;
    QListWidget *lstMain = nullptr;
    QComboBox *cmbBeingView = nullptr;
    QCheckBox *chkShowGuide = nullptr;
    QCheckBox *chkRememberSelected = nullptr;
    QCheckBox *chkEveryStartup = nullptr;
    QButtonGroup *grpOutlook = nullptr;
    QCheckBox *chkConfigure = nullptr;
    QWidget *panConfig = nullptr;
    QPushButton *butSelect = nullptr;
    QPushButton *butLoadSelected = nullptr;
    QPushButton *butSave = nullptr;
    QPushButton *butSaveAs = nullptr;
    QPushButton *butDelete = nullptr;
    QPushButton *butRefresh = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    PreferenceFiles::Profile profileFromWindow() const;
    void showProfile(const PreferenceFiles::Profile &profile, bool fileFound);
    void storeChoice(const PreferenceFiles::Choice &choice);
    // The stored choice (a first start's without a file) with one change, written now.
    void keepAtOnce(const std::function<void(PreferenceFiles::Choice &)> &change);
    QString selectedName() const;
    // The profile loaded last by Load Selected or Select Profile: the one the program follows.
    QString inUsePath() const;
    std::optional<bool> storedOption(const QString &option) const;
    void keepOption(const QString &option, bool ticked);
    // Load Selected and Select Profile, the profile applied or not.
    void loadSelected(bool apply);
    void selectProfile(bool apply);

    QString m_folder;
    QString m_currentName;
    QString m_inUseName;
    bool m_startClose = false;
};
