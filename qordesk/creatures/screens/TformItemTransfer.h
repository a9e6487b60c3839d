#pragma once

#include "qordesk/creatures/screens/CreaturesScreensGlobal.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;
class QORtoolbar;
class QorTable;
class TDataSource;
class TDBText;

// "Transfer Item": gives the item instances the item editor remembered a new owner, a creature or a
// map location, all of them or none.
class QORDESK_CREATURES_SCREENS_EXPORT TformItemTransfer : public QWidget
{
    Q_OBJECT
public:
    static constexpr int MaxItems = 1000;

    explicit TformItemTransfer(QWidget *parent = nullptr);

    // Remembers both sources, shows the target and the count and shows the window.
    void Setup(TDataSource *itemSource, TDataSource *targetSource, bool targetIsCreature);
    // The IDs to give away; false (and nothing kept) for more than MaxItems.
    bool SetItems(const QList<int> &ids);
    void ClearItems();
    const QList<int> &Items() const { return m_ids; }

    void butTransferClick();

    QORtoolbar *tbTransfer = nullptr;
    QLabel *lblKind = nullptr;
    TDBText *txtTarget = nullptr;
    QLabel *lblCount = nullptr;
    QPushButton *butTransfer = nullptr;
    QPushButton *butClose = nullptr;
    QorTable *tabItems = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void showCount();

    QList<int> m_ids;
    QPointer<TDataSource> m_itemSource;
    QPointer<TDataSource> m_targetSource;
    bool m_targetIsCreature = true;
};
