#pragma once

#include "qordesk/shell/ShellGlobal.h"

#include <QVariant>
#include <QWidget>

#include <functional>

class QLineEdit;
class QPushButton;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

// Browses the rule scripts' objects as a tree, from "global" down: the selected node's properties and
// functions, and a child node for every member that is an object itself.
class QORDESK_SHELL_EXPORT TformGameInspector : public QWidget
{
    Q_OBJECT
public:
    using Evaluator = std::function<QVariant(const QString &path)>;

    explicit TformGameInspector(QWidget *parent = nullptr);

    // Where node paths are evaluated; the rule scripts' engine unless a test gives its own.
    void SetEvaluator(Evaluator evaluator) { m_evaluate = std::move(evaluator); }
    // The path of a member of the node: "[n]" for a number, ".name" otherwise.
    static QString ChildPath(const QString &path, const QString &name);
    static QString PathOf(const QTreeWidgetItem *node);

    void butRefreshClick();
    void butSetClick();
    void treeChange(QTreeWidgetItem *node);

    QTreeWidget *tree = nullptr;
    QLineEdit *edName = nullptr;
    QPushButton *butRefresh = nullptr;
    QPushButton *butSet = nullptr;
    QTableWidget *gridProp = nullptr;
    QTableWidget *gridFunc = nullptr;

private:
    void inspect(QTreeWidgetItem *node);

    Evaluator m_evaluate;
};
