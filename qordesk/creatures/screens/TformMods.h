#pragma once

#include "qordesk/creatures/screens/CreaturesScreensGlobal.h"

#include "qordesk/core/records/ModifierCollector.h"
#include "qordesk/creatures/screens/ModifierWindow.h"

#include <QString>

class QorTable;
class TDataSet;
class TDataSource;

// The modifier list editor: the lines of one record's "Modifiers" memo as rows of the work table
// tmpModifiers, the record's own (direct) lines in one grid and those it inherited in the other. The
// rows are loaded when the record changes and written back as the memo's text when the record is posted.
// Made once and bound to one record at a time; it may stay hidden while the program uses it.
class QORDESK_CREATURES_SCREENS_EXPORT TformMods : public ModifierWindow
{
    Q_OBJECT
public:
    explicit TformMods(QWidget *parent = nullptr);
    ~TformMods() override;

    // Binds the editor to the current record of the source; with show it shows, taking its panes from the
    // record's modifier category.
    void SetOwnerSource(TDataSource *source, bool show);
    // Rebuilds the inherited lines of the owner kind's rows (see ModifierCollector).
    void CollectModifiers(const QString &ownerKind, bool allRows, const QString &selector);
    // Writes the rows as the owner's text when they were changed.
    void ModifierText();
    // Loads the owner's text into the rows while the editor shows.
    void LoadModifierRows();

    bool Modified() const { return m_modified; }
    int OwnerId() const { return m_ownerId; }
    TDataSource *OwnerSource() const { return m_ownerSource; }
    // The modifier_type row the editor is bound to; empty when the owner's table has none.
    const QString &CategoryName() const { return m_categoryName; }

    void dsModsOwnerDataChange();
    void dsModsOwnerUpdateData();
    void dsModsOwnerStateChange();
    void tabModsDirectAfterPost();
    void tabModsDirectAfterInsert();
    void tabModsDirectBeforePost();
    void chkShowDirectClick();
    void gridDirectEnter();
    void gridInheritedEnter();
    void cmbSortChange();
    void butUpdateInheritedClick();

    QorTable *tabModsDirect = nullptr;
    QorTable *tabModsInherited = nullptr;
    TDataSource *dsModsDirect = nullptr;
    TDataSource *dsModsInherited = nullptr;
    TDataSource *dsModsSelected = nullptr;
    TDataSource *dsModsOwner = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    TDataSet *ownerDataSet() const;
    // The owner's value of the category's source field; none without one.
    QVariant ownerIdValue() const;
    QString ownerText() const;
    void emptyWorkTable();
    void setDetailsSource(TDataSource *source);

    TDataSource *m_ownerSource = nullptr;
    int m_ownerId = -1;
    QString m_categoryName;
    int m_categoryId = 0;
    QString m_srcField;
    QString m_descField;
    // The owner's text as last loaded or written, so a text changed elsewhere is loaded again.
    QString m_loadedText;
    bool m_modified = false;
    // The owner's edit was begun by this editor for its rows, not by the user.
    bool m_beganOwnerEdit = false;
    bool m_enabled = true;
    ModifierCollector m_collector;
};
