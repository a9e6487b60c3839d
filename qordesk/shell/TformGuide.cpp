/*
 * Builds the guide window, with a tree of tasks, a browser pane, and a hidden memo that holds one
 * parameter line for each node in tree order. showNodes fills the tree and the memo together, from
 * the built-in list or from tree.def in the working folder. treeChange finds the selected node's
 * memo line by its top-down index, has GuideTasks::Select turn that line into a command and a
 * page, enables "Do It!", and opens the page. butDoItClick passes the stored command to the
 * current program frame.
 */
#include "qordesk/shell/TformGuide.h"

#include "platform/ui/TCppWebBrowser.h"
#include "qordesk/core/services/ProgramFrame.h"
#include "qordesk/core/services/QORmanager.h"
#include "qordesk/shell/GuideTasks.h"
#include "qordesk/shell/TfrmBrowser.h"
#include "qorparts/QORtoolbar.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTextStream>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString treeFileName = QStringLiteral("tree.def");

// The node's index when the whole tree is read top-down.
int absoluteIndex(QTreeWidgetItem *node)
{
    int index = 0;
    QTreeWidget *tree = node->treeWidget();
    // Nodes are counted in the order the iterator reads them, parents before their children; a
    // node not found in the tree gives -1.
    for (QTreeWidgetItemIterator it(tree); *it; ++it, ++index) {
        if (*it == node)
            return index;
    }
    return -1;
}

} // namespace

TformGuide::TformGuide(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("formGuide"));
    setWindowTitle(QStringLiteral("The Guide"));
    resize(900, 600);
    auto *layout = new QVBoxLayout(this);
    toolbar = new QORtoolbar(this);
    for (const QString &caption : { QStringLiteral("Close"), QStringLiteral("Dock"),
             QStringLiteral("Report:Groups.htm"), QStringLiteral("Help:tutorial/tutorial.html") })
        toolbar->addButton(caption);
    layout->addWidget(toolbar);

    auto *splitter = new QSplitter(this);
    auto *left = new QWidget(splitter);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    tree = new QTreeWidget(left);
    tree->setObjectName(QStringLiteral("tree"));
    tree->setHeaderHidden(true);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    leftLayout->addWidget(tree, 1);
    panButton = new QWidget(left);
    panButton->setObjectName(QStringLiteral("panButton"));
    auto *buttons = new QHBoxLayout(panButton);
    buttons->setContentsMargins(0, 0, 0, 0);
    butDoIt = new QPushButton(QStringLiteral("Do It!"), panButton);
    butDoIt->setObjectName(QStringLiteral("butDoIt"));
    butDoIt->setToolTip(QStringLiteral("Execute the selected tree item"));
    butLoad = new QPushButton(QStringLiteral("Load tree"), panButton);
    butLoad->setObjectName(QStringLiteral("butLoad"));
    butLoad->setToolTip(QStringLiteral("Re-load definition file"));
    buttons->addWidget(butDoIt, 1);
    buttons->addWidget(butLoad);
    leftLayout->addWidget(panButton);

    auto *right = new QWidget(splitter);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    edTitle = new QLineEdit(right);
    edTitle->setObjectName(QStringLiteral("edTitle"));
    edTitle->setReadOnly(true);
    rightLayout->addWidget(edTitle);
    webBrowse = new TCppWebBrowser(right);
    webBrowse->setObjectName(QStringLiteral("webBrowse"));
    rightLayout->addWidget(webBrowse, 1);
    splitter->addWidget(left);
    splitter->addWidget(right);
    splitter->setStretchFactor(1, 2);
    layout->addWidget(splitter, 1);

    webBrowse->SetOnBeforeNavigate2(InterceptNavigation);
    memo = new QPlainTextEdit(this);
    memo->setObjectName(QStringLiteral("memo"));
    memo->hide();

    connect(tree, &QTreeWidget::currentItemChanged, this,
        [this](QTreeWidgetItem *current) { treeChange(current); });
    connect(tree, &QTreeWidget::itemClicked, this, &TformGuide::treeClick);
    connect(butDoIt, &QPushButton::clicked, this, &TformGuide::butDoItClick);
    connect(butLoad, &QPushButton::clicked, this, &TformGuide::butLoadClick);

    // tree.def in the working folder replaces the built-in tree, and the button that reloads it is
    // shown only in developer mode.
    const bool fromFile = QFileInfo::exists(QDir(workingDir()).filePath(treeFileName));
    showNodes(fromFile);
    butLoad->setVisible(manager && manager->DeveloperMode());
}

QString TformGuide::workingDir() const
{
    return manager ? manager->WorkingDir() : QDir::currentPath();
}

void TformGuide::showNodes(bool fromFile)
{
    QList<GuideTasks::Node> nodes = GuideTasks::BuiltIn();
    if (fromFile) {
        QFile file(QDir(workingDir()).filePath(treeFileName));
        // A file that can't be opened leaves the built-in nodes in place.
        if (file.open(QIODevice::ReadOnly | QIODevice::Text))
            nodes = GuideTasks::Parse(QTextStream(&file).readAll());
    }
    tree->hide();
    // The blocker lasts until the end of the function, so neither the clearing nor the selection
    // below fires currentItemChanged on a tree that is half built.
    const QSignalBlocker blocker(tree);
    tree->clear();
    memo->clear();
    QList<QTreeWidgetItem *> parents;
    QStringList parameters;
    for (const GuideTasks::Node &node : std::as_const(nodes)) {
        // The list holds the open ancestors: levels 0, 1, 1, 0 give a top node, two children of
        // it, and then a second top node.
        parents.resize(node.level);
        auto *item = parents.isEmpty() ? new QTreeWidgetItem(tree) : new QTreeWidgetItem(parents.last());
        item->setText(0, node.caption);
        parents.append(item);
        // Items are made in top-down order, so line n of the memo belongs to the node that
        // absoluteIndex numbers n.
        parameters.append(node.parameter);
    }
    memo->setPlainText(parameters.join(u'\n'));
    tree->expandAll();
    tree->show();
    m_command.clear();
    if (tree->topLevelItemCount() > 0) {
        tree->setCurrentItem(tree->topLevelItem(0));
        // The selection signal is still blocked here, so the first node is handed to treeChange
        // directly.
        treeChange(tree->topLevelItem(0));
    }
}

void TformGuide::butLoadClick()
{
    showNodes(true);
}

void TformGuide::treeChange(QTreeWidgetItem *node)
{
    m_command.clear();
    if (!node)
        return;
    const int index = absoluteIndex(node);
    const QStringList lines = memo->toPlainText().split(u'\n');
    // A node with no matching line gets an empty parameter.
    const QString parameter = index >= 0 && index < lines.size() ? lines.at(index) : QString();
    const GuideTasks::Selection selection = GuideTasks::Select(parameter);
    butDoIt->setEnabled(selection.hasCommand);
    m_command = selection.command;

    QStringList captions;
    for (QTreeWidgetItem *each = node; each; each = each->parent())
        captions.prepend(each->text(0));
    // The title joins the captions from the top down, for example "Party : Members : Add".
    edTitle->setText(captions.join(QStringLiteral(" : ")));

    // A page is a file of the guide folder itself.
    const QString &name = selection.pageName;
    // A page name holding a slash, a backslash or ".." is not opened, so only files directly in
    // the guide folder can be shown.
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name.contains(QLatin1String("..")))
        return;
    const QString page = QDir(workingDir()).filePath(QStringLiteral("guide/") + name);
    // A page that does not exist leaves the browser on the page it was showing.
    if (QFileInfo::exists(page))
        webBrowse->Navigate(page);
}

void TformGuide::treeClick()
{
    treeChange(tree->currentItem());
}

void TformGuide::butDoItClick()
{
    // With no command for the node, the button does nothing.
    if (!m_command.isEmpty())
        ProgramFrame::Current().ExecuteCommand(m_command);
}
