/*
 * Shows the rule scripts' objects as a tree rooted at the path "global", with each node keeping,
 * in its user data, the expression path that reaches it. Re-loading the tree, selecting a node or
 * refreshing it evaluates that path through the evaluator; by default that asks the manager, and
 * gives an invalid value when there is none. An object result fills the properties and functions
 * grids and, the first time the node is looked at, adds a child node for each member that is an
 * object itself. Members come from a QObject's meta-object when the value is a QObject, and
 * otherwise from a script object's own properties and those of its prototypes.
 */
#include "qordesk/shell/TformGameInspector.h"

#include "platform/script/TDCScripter.h"
#include "platform/script/TScriptObject.h"
#include "platform/script/TScriptValues.h"
#include "qordesk/core/services/QORmanager.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QJSValueIterator>
#include <QLabel>
#include <QLineEdit>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Two columns that can't be edited: the member's name under the given heading, and its value.
QTableWidget *grid(QWidget *parent, const char *name, const QString &first)
{
    auto *table = new QTableWidget(0, 2, parent);
    table->setObjectName(QLatin1String(name));
    table->setHorizontalHeaderLabels({ first, QStringLiteral("Value") });
    table->horizontalHeader()->setStretchLastSection(true);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();
    return table;
}

void addRow(QTableWidget *table, const QString &name, const QVariant &value)
{
    const int row = table->rowCount();
    table->insertRow(row);
    table->setItem(row, 0, new QTableWidgetItem(name));
    // An invalid value and a script null both leave the value cell empty.
    const bool shown = value.isValid() && !TScriptValues::IsNull(value);
    table->setItem(row, 1, new QTableWidgetItem(shown ? value.toString() : QString()));
}

bool isObject(const QVariant &value)
{
    // A value counts as an object when it is a non-null QObject pointer, or a valid script object
    // that can't be called; this keeps functions out of the tree.
    if (value.metaType() == QMetaType::fromType<QObject *>())
        return value.value<QObject *>() != nullptr;
    return value.canConvert<TScriptObject>() && value.value<TScriptObject>().IsValid()
        && !value.value<TScriptObject>().IsCallable();
}

// The object's own members, then those its prototypes give it: the rule objects are made by constructors
// whose methods their prototype shares. The language's own root prototype adds nothing of the game's.
QStringList memberNames(const TScriptObject &object)
{
    QStringList names;
    const QJSValue own = object.Value();
    for (QJSValue level = own; level.isObject(); level = level.prototype()) {
        const bool inherited = !level.strictlyEquals(own);
        // For an object made by a constructor, the walk reads the object itself and then the
        // constructor's prototype, and stops at the root prototype, whose own prototype isn't an
        // object.
        if (inherited && !level.prototype().isObject())
            break;
        for (QJSValueIterator it(level); it.hasNext();) {
            it.next();
            if (inherited && it.name() == QLatin1String("constructor"))
                continue;
            // Own members are read first, so a name that a prototype also defines is listed once,
            // at its own place.
            if (!names.contains(it.name()))
                names.append(it.name());
        }
    }
    return names;
}

bool isFunction(const QVariant &value)
{
    return value.canConvert<TScriptObject>() && value.value<TScriptObject>().IsCallable();
}

} // namespace

TformGameInspector::TformGameInspector(QWidget *parent)
    : QWidget(parent)
    , m_evaluate([](const QString &path) { return manager ? manager->EvaluateExpression(path) : QVariant(); })
{
    setObjectName(QStringLiteral("formGameInspector"));
    setWindowTitle(QStringLiteral("Game Inspector"));
    resize(720, 480);
    auto *layout = new QHBoxLayout(this);
    auto *splitter = new QSplitter(this);
    tree = new QTreeWidget(splitter);
    tree->setObjectName(QStringLiteral("tree"));
    tree->setHeaderHidden(true);
    auto *right = new QWidget(splitter);
    auto *rightLayout = new QVBoxLayout(right);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Node"), right));
    edName = new QLineEdit(right);
    edName->setObjectName(QStringLiteral("edName"));
    edName->setReadOnly(true);
    top->addWidget(edName, 1);
    butRefresh = new QPushButton(QStringLiteral("Re-Load"), right);
    butRefresh->setObjectName(QStringLiteral("butRefresh"));
    // "Re-Load" rebuilds the whole tree from "global"; the button labelled "Refresh" looks at the
    // current node again.
    butSet = new QPushButton(QStringLiteral("Refresh"), right);
    butSet->setObjectName(QStringLiteral("butSet"));
    top->addWidget(butRefresh);
    top->addWidget(butSet);
    rightLayout->addLayout(top);
    rightLayout->addWidget(new QLabel(QStringLiteral("Properties"), right));
    gridProp = grid(right, "gridProp", QStringLiteral("Property"));
    rightLayout->addWidget(gridProp, 2);
    rightLayout->addWidget(new QLabel(QStringLiteral("Functions"), right));
    gridFunc = grid(right, "gridFunc", QStringLiteral("Function"));
    rightLayout->addWidget(gridFunc, 1);
    splitter->addWidget(tree);
    splitter->addWidget(right);
    splitter->setStretchFactor(1, 2);
    layout->addWidget(splitter);
    connect(butRefresh, &QPushButton::clicked, this, &TformGameInspector::butRefreshClick);
    connect(butSet, &QPushButton::clicked, this, &TformGameInspector::butSetClick);
    connect(tree, &QTreeWidget::currentItemChanged, this,
        [this](QTreeWidgetItem *current) { treeChange(current); });
}

QString TformGameInspector::ChildPath(const QString &path, const QString &name)
{
    // A number indexes and any other name that is no identifier is quoted: "list.0" or
    // "feats.Animal Affinity" would not read.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_$][A-Za-z0-9_$]*$"));
    bool numeric = false;
    const int index = name.toInt(&numeric);
    if (numeric && index >= 0 && QString::number(index) == name)
        return path + u'[' + name + u']';
    if (identifier.match(name).hasMatch())
        return path + u'.' + name;
    QString quoted = name;
    // The backslash is doubled first; escaping it after the quotes would double the backslashes
    // just added before them.
    quoted.replace(u'\\', QStringLiteral("\\\\"))
        .replace(u'"', QStringLiteral("\\\""))
        .replace(u'\n', QStringLiteral("\\n"))
        .replace(u'\r', QStringLiteral("\\r"));
    return path + QStringLiteral("[\"") + quoted + QStringLiteral("\"]");
}

QString TformGameInspector::PathOf(const QTreeWidgetItem *node)
{
    return node ? node->data(0, Qt::UserRole).toString() : QString();
}

void TformGameInspector::butRefreshClick()
{
    tree->clear();
    auto *root = new QTreeWidgetItem(tree, { QStringLiteral("global") });
    root->setData(0, Qt::UserRole, QStringLiteral("global"));
    // Making the root current already inspects it through treeChange, so the call below inspects
    // it a second time; by then any children exist, and that second look refreshes only the grids.
    tree->setCurrentItem(root);
    inspect(root);
}

void TformGameInspector::butSetClick()
{
    if (QTreeWidgetItem *node = tree->currentItem())
        inspect(node);
}

void TformGameInspector::treeChange(QTreeWidgetItem *node)
{
    if (node)
        inspect(node);
}

void TformGameInspector::inspect(QTreeWidgetItem *node)
{
    const QString path = PathOf(node);
    edName->setText(path);
    // The grids are emptied before the evaluation, so a path that gives no object leaves only the
    // path shown.
    gridProp->setRowCount(0);
    gridFunc->setRowCount(0);
    const QVariant value = m_evaluate(path);
    if (!isObject(value))
        return;
    // The tree grows a level the first time a node is looked at; later looks refresh the grids only.
    const bool addChildren = node->childCount() == 0;
    auto member = [&](const QString &name, const QVariant &memberValue) {
        if (isFunction(memberValue)) {
            // The value shown for a function is its script value turned into a string.
            addRow(gridFunc, name, memberValue.value<TScriptObject>().Value().toString());
        } else if (isObject(memberValue)) {
            if (addChildren) {
                auto *child = new QTreeWidgetItem(node, { name });
                child->setData(0, Qt::UserRole, ChildPath(path, name));
            }
        } else {
            addRow(gridProp, name, memberValue);
        }
    };
    // The offsets leave out what base classes declare, so only members of the object's own class
    // are listed. Properties whose values are objects become child nodes; methods and slots are
    // listed with no value, and signals are left out.
    if (value.metaType() == QMetaType::fromType<QObject *>()) {
        const QObject *object = value.value<QObject *>();
        const QMetaObject *meta = object->metaObject();
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
            member(QString::fromLatin1(meta->property(i).name()), meta->property(i).read(object));
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
            const QMetaMethod method = meta->method(i);
            if (method.methodType() == QMetaMethod::Method || method.methodType() == QMetaMethod::Slot)
                addRow(gridFunc, QString::fromLatin1(method.name()), QVariant());
        }
        return;
    }
    const TScriptObject object = value.value<TScriptObject>();
    // Each value is read by name through the script object, so an inherited member shows what the
    // object reaches through its prototypes.
    for (const QString &name : memberNames(object))
        member(name, object.Get(name));
}
