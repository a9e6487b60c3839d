#pragma once

#include "platform/ui/PlatformUiGlobal.h"

#include <QWidget>
#include <functional>
#include <memory>

class QToolButton;
class TDataSet;
class TDataSource;

enum class TNavigateBtn {
    nbFirst,
    nbPrior,
    nbNext,
    nbLast,
    nbInsert,
    nbDelete,
    nbEdit,
    nbPost,
    nbCancel,
    nbRefresh
};

// Buttons that move through and edit a data source's data set. Each button is enabled only where its
// action makes sense (no "Prior" on the first record, "Post" and "Cancel" only while editing, no
// editing of a data set that cannot be modified). BeforeAction may stop an action by throwing EAbort;
// errors of the data set are shown and end the action; "Delete" asks first when ConfirmDelete is set.
class PLATFORM_UI_EXPORT TDBNavigator : public QWidget
{
    Q_OBJECT
public:
    using TNavigateEvent = std::function<void(TDBNavigator *sender, TNavigateBtn button)>;

    explicit TDBNavigator(QWidget *parent = nullptr);
    ~TDBNavigator() override;

    TDataSource *DataSource() const;
    void SetDataSource(TDataSource *source);
    QList<TNavigateBtn> VisibleButtons() const { return m_visible; }
    void SetVisibleButtons(const QList<TNavigateBtn> &buttons);
    bool ConfirmDelete() const { return m_confirmDelete; }
    void SetConfirmDelete(bool confirm) { m_confirmDelete = confirm; }

    // Runs a button's action as a press would (an action that is not enabled does nothing).
    void BtnClick(TNavigateBtn button);
    bool ButtonEnabled(TNavigateBtn button) const;
    QToolButton *Button(TNavigateBtn button) const;

    const TNavigateEvent &BeforeAction() const { return m_beforeAction; }
    void SetBeforeAction(TNavigateEvent handler) { m_beforeAction = std::move(handler); }
    const TNavigateEvent &OnClick() const { return m_onClick; }
    void SetOnClick(TNavigateEvent handler) { m_onClick = std::move(handler); }

private:
    class NavigatorLink;
    void updateButtons();
    void runAction(TNavigateBtn button, TDataSet *dataSet);

    std::unique_ptr<NavigatorLink> m_link;
    QList<QToolButton *> m_buttons;
    QList<TNavigateBtn> m_visible;
    bool m_confirmDelete = true;
    TNavigateEvent m_beforeAction;
    TNavigateEvent m_onClick;
};
