#include "qordesk/shell/TformExpression.h"

#include "platform/script/TScriptValues.h"
#include "qordesk/core/services/QORmanager.h"
#include "qordesk/shell/TformGameInspector.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

TformExpression::TformExpression(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("formExpression"));
    setWindowTitle(QStringLiteral("Expression Calculator"));
    resize(520, 300);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Script / Expression"), this));
    edExpr = new QPlainTextEdit(this);
    edExpr->setObjectName(QStringLiteral("edExpr"));
    layout->addWidget(edExpr, 1);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Result"), this));
    edResult = new QLineEdit(this);
    edResult->setObjectName(QStringLiteral("edResult"));
    row->addWidget(edResult, 1);
    butExecute = new QPushButton(QStringLiteral("Execute"), this);
    butExecute->setObjectName(QStringLiteral("butExecute"));
    butExecute->setDefault(true);
    row->addWidget(butExecute);
    butSpecial = new QPushButton(QStringLiteral("Inspector"), this);
    butSpecial->setObjectName(QStringLiteral("butSpecial"));
    row->addWidget(butSpecial);
    layout->addLayout(row);
    connect(butExecute, &QPushButton::clicked, this, &TformExpression::butExecuteClick);
    connect(butSpecial, &QPushButton::clicked, this, &TformExpression::butSpecialClick);
}

QString TformExpression::DisplayText(const QVariant &value)
{
    if (TScriptValues::IsNull(value))
        return QStringLiteral("(NULL)");
    if (value.isValid() && !value.canConvert<QString>())
        return QStringLiteral("(Display error)");
    return value.toString();
}

void TformExpression::butExecuteClick()
{
    QVariant result;
    // A failing script has shown its error already; the empty value is shown as text.
    if (manager)
        manager->RunScript(edExpr->toPlainText(), &result);
    edResult->setText(DisplayText(result));
}

void TformExpression::butSpecialClick()
{
    // Made by the first press and kept for the run.
    static QPointer<TformGameInspector> inspector;
    if (!inspector) {
        inspector = new TformGameInspector;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, inspector, &QObject::deleteLater);
        inspector->butRefreshClick();
    }
    inspector->show();
    inspector->raise();
}
