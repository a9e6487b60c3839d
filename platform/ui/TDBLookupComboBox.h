#pragma once

#include "platform/ui/PlatformUiGlobal.h"

#include "platform/ui/TDBControl.h"

#include <QComboBox>
#include <functional>
#include <memory>

class TDataLink;

// A drop-down list on one key field of the current record: the list shows the ListField of the records
// of ListSource and the field takes the KeyField of the chosen record the moment it is chosen (handlers of
// `activated` see the field already changed). The list is read without moving the list data set's cursor
// and follows its changes.
class PLATFORM_UI_EXPORT TDBLookupComboBox : public TDBControl<QComboBox>
{
    Q_OBJECT
public:
    explicit TDBLookupComboBox(QWidget *parent = nullptr);
    ~TDBLookupComboBox() override;

    TDataSource *ListSource() const;
    void SetListSource(TDataSource *source);
    QString KeyField() const { return m_keyField; }
    void SetKeyField(const QString &name);
    QString ListField() const { return m_listField; }
    void SetListField(const QString &name);
    // The key of the chosen record; null for none.
    QVariant KeyValue() const;
    // Asked when the field holds a key the list does not hold (a record added since the list was read), so
    // the owner can read its list again; asked once for each such showing.
    std::function<void()> OnKeyNotListed;
    // Asked as the list is about to drop down, so the owner can read a list that others add to again.
    std::function<void()> OnBeforePopup;

    void showPopup() override;

protected:
    void dataChange() override;
    void updateData() override;
    void applyReadOnly(bool readOnly) override { setAttribute(Qt::WA_TransparentForMouseEvents, readOnly); }

private:
    class ListLink;
    void fillList();
    void selectKey(const QVariant &key);

    std::unique_ptr<ListLink> m_listLink;
    QString m_keyField;
    QString m_listField;
    bool m_askingForList = false;
};
