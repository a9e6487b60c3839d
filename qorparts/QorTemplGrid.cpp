/*
 * Ties a grid the program fills itself to a memo field. Each grid owns one hidden helper, which is
 * created with the grid and listed while it lives. reInit points that helper at the data set's
 * field named Field, and only when that field is a memo. SetDataSource and Loaded both run reInit,
 * so the tie follows whichever of them came last.
 */
#include "qorparts/QorTemplGrid.h"

#include "platform/db/TDataSet.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"

#include <QPlainTextEdit>

QList<QorTemplGrid::TemplVariables *> QorTemplGrid::TemplVariables::instances;

QorTemplGrid::TemplVariables::TemplVariables(QorTemplGrid *grid)
    : memo(new QPlainTextEdit(grid))
    , owner(grid)
{
    memo->hide();
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    instances.append(this);
}

QorTemplGrid::TemplVariables::~TemplVariables()
{
    instances.removeOne(this);
    delete memo;
}

QorTemplGrid::QorTemplGrid(QWidget *parent)
    : TtsGrid(parent)
    , m_variables(std::make_unique<TemplVariables>(this))
{
}

QorTemplGrid::~QorTemplGrid() = default;

void QorTemplGrid::SetDataSource(TDataSource *dataSource)
{
    m_dataSource = dataSource;
    if (dataSource)
        reInit();
}

void QorTemplGrid::reInit()
{
    // Cleared first, so a field that is missing or is not a memo leaves no earlier tie behind.
    m_variables->memoField = nullptr;
    if (!m_dataSource || !m_dataSource->DataSet())
        return;
    TField *field = m_dataSource->DataSet()->FindField(m_field);
    if (field && field->DataType() == TFieldType::ftMemo)
        m_variables->memoField = field;
}

void QorTemplGrid::Loaded()
{
    TtsGrid::Loaded();
    reInit();
}
