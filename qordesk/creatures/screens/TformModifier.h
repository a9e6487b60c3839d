#pragma once

#include "qordesk/creatures/screens/CreaturesScreensGlobal.h"

#include "qordesk/core/records/ModifierCollector.h"
#include "qordesk/core/records/ModifierInstances.h"
#include "qordesk/creatures/screens/ModifierWindow.h"

#include <QString>

class TDataSet;
class TDataSource;
class TQuery;
enum class TNavigateBtn;

// The modifier viewer: the modifier rows one record defines itself (modifiers) and the instances by which
// it inherits modifiers defined elsewhere (Modifier_Inst), over two queries. The category row of the
// record's table holds the record's ID as its SrcId, so the creature module's modifier and instance
// tables, which the navigators edit, follow the record. Bound together with the modifier editor.
class QORDESK_CREATURES_SCREENS_EXPORT TformModifier : public ModifierWindow
{
    Q_OBJECT
public:
    explicit TformModifier(QWidget *parent = nullptr);
    ~TformModifier() override;

    // Binds the viewer to the current record of the source; with show the panes follow the category.
    void SetOwnerSource(TDataSource *source, bool show);
    // Rebuilds the instances and inherited memo lines of the owner kind (see ModifierInstances).
    void UpdateInherited(const QString &ownerKind, bool allRows, const QString &selector);

    int OwnerId() const { return m_ownerId; }
    int CategoryId() const { return m_catId; }
    // The statements the two queries run, with the category and owner ID bound.
    QString DirectSql() const;
    QString InheritedSql() const;

    void dsDirectDataChange();
    void dsDirectStateChange();
    void navDirectClick(TNavigateBtn button);
    void navDirectEnter(bool direct);
    void cmbSortChange();
    void chkShowDirectClick();
    void butUpdateInheritedClick();

    TDataSource *dsDirect = nullptr;
    TQuery *qryDirect = nullptr;
    TQuery *qryInherited = nullptr;
    TDataSource *dsQryDirect = nullptr;
    TDataSource *dsQryInherited = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void enableTableSources(bool enabled);
    QString orderClause() const;

    TDataSource *m_ownerSource = nullptr;
    QString m_categoryName;
    QString m_srcField;
    QString m_descField;
    int m_catId = 0;
    int m_ownerId = 0;
    int m_ownerIdShown = -1;
    bool m_auto = true;
    ModifierCollector m_categories;
    ModifierInstances m_instances { m_categories };
};
