#include "qorparts/data/QorTable.h"

#include "platform/db/TField.h"
#include "qorparts/data/QorIdLookup.h"

QString QorTable::User;
QString QorTable::DefaultSource = QStringLiteral("Core");
QorTable::GenerateIDHook QorTable::generateID;
QorTable::SetGenerateIDHook QorTable::setGenerateID;

QorTable::QorTable(QObject *owner)
    : TTable(owner)
    , QorDataSetInfo(this)
{
}

QorTable::~QorTable() = default;

TTable *QorTable::getDbTable(const QString &tableName) const
{
    Q_UNUSED(tableName);
    return nullptr;
}

void QorTable::DoAfterOpen()
{
    if (!FieldID().isEmpty())
        m_idField = FindField(FieldID());
    m_userIdField = FindField(QStringLiteral("UserID"));
    TTable::DoAfterOpen();
}

void QorTable::DoAfterClose()
{
    TTable::DoAfterClose();
    m_idField = nullptr;
    m_userIdField = nullptr;
}

// The record is numbered and stamped before the form's AfterInsert handler sees it. A record that could
// not be numbered or stamped is dropped, so no later post stores it half-made.
void QorTable::DoAfterInsert()
{
    try {
        assignNewId();
        stampSource();
    } catch (...) {
        Cancel();
        throw;
    }
    TTable::DoAfterInsert();
}

// The user is stamped before the form's BeforePost handlers see the record. Without a user name the
// record keeps the user it has, so it still belongs to that user's exports; blanks are no user name.
void QorTable::DoBeforePost()
{
    if (m_userIdField && !User.trimmed().isEmpty() && m_userIdField->AsString() != User)
        m_userIdField->SetAsString(User);
    TTable::DoBeforePost();
}

void QorTable::assignNewId()
{
    if (!m_idField || !generateID || m_fieldIDGenerator.isEmpty())
        return;
    const int offered = generateID(m_fieldIDGenerator);
    const QorIdLookup::Result found = QorIdLookup::freeId(*this, *m_idField, offered);
    // After a taken run the counter goes on from the id given, so it does not offer the run again.
    if (found.skipped && setGenerateID)
        setGenerateID(m_fieldIDGenerator, QVariant(found.id));
    m_idField->SetAsInteger(found.id);
}

void QorTable::stampSource()
{
    TField *inSource = FindField(QStringLiteral("InSource"));
    if (!inSource)
        return;
    inSource->SetAsBoolean(true);
    if (TField *source = FindField(QStringLiteral("Source")))
        source->SetAsString(DefaultSource);
}
