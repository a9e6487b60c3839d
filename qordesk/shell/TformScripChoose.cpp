/*
 * Offers scripts a modal pick from a list. ChooseFromList keeps one dialog for the run, refills it
 * through Fill for each question and reads the answer through SelectedPlace. Each list item
 * carries, in its user data, its place among the non-empty parts of the items text, so sorting
 * changes only the order shown. A dialog hook may answer in place of the user; the dialog is then
 * filled but never shown.
 */
#include "qordesk/shell/TformScripChoose.h"

#include "platform/sys/DialogHook.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Held through QPointer so that, once the dialog is deleted at quit, the next call sees null and
// makes a new one.
QPointer<TformScripChoose> formScripChoose;

} // namespace

TformScripChoose::TformScripChoose(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("formScripChoose"));
    setWindowTitle(QStringLiteral("Select Option"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    resize(360, 320);
    auto *layout = new QVBoxLayout(this);
    memo = new QPlainTextEdit(this);
    memo->setObjectName(QStringLiteral("memo"));
    memo->setReadOnly(true);
    memo->setMaximumHeight(70);
    layout->addWidget(memo);
    list = new QListWidget(this);
    list->setObjectName(QStringLiteral("list"));
    layout->addWidget(list, 1);
    auto *buttons = new QHBoxLayout;
    butSelect = new QPushButton(QStringLiteral("&Select"), this);
    butSelect->setObjectName(QStringLiteral("butSelect"));
    butSelect->setDefault(true);
    butCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    butCancel->setObjectName(QStringLiteral("butCancel"));
    buttons->addStretch();
    buttons->addWidget(butSelect);
    buttons->addWidget(butCancel);
    layout->addLayout(buttons);
    connect(butSelect, &QPushButton::clicked, this, &QDialog::accept);
    connect(butCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
}

void TformScripChoose::Fill(const QString &prompt, const QString &items, bool sorted)
{
    memo->setPlainText(prompt);
    list->clear();
    list->setSortingEnabled(false);
    // Places count only the kept parts, in text order. For example "b::a" gives b place 0 and a
    // place 1; with sorted, a is listed first yet still answers 1.
    int place = 0;
    const QStringList parts = items.trimmed().split(u':');
    for (const QString &part : parts) {
        const QString text = part.trimmed();
        if (text.isEmpty())
            continue;
        auto *item = new QListWidgetItem(text, list);
        item->setData(Qt::UserRole, place++);
    }
    if (sorted)
        list->sortItems();
    // Preselecting the first row lets Select or Enter answer at once. An empty list leaves nothing
    // current, so SelectedPlace gives -1.
    if (list->count() > 0)
        list->setCurrentRow(0);
}

int TformScripChoose::SelectedPlace() const
{
    const QListWidgetItem *item = list->currentItem();
    return item && item->isSelected() ? item->data(Qt::UserRole).toInt() : -1;
}

int ChooseFromList(const QString &prompt, const QString &items, int sorted)
{
    if (!formScripChoose) {
        formScripChoose = new TformScripChoose;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, formScripChoose, &QObject::deleteLater);
    }
    formScripChoose->Fill(prompt, items, sorted != 0);
    const DialogRequest request { DialogKind::Window, formScripChoose->windowTitle(), prompt, QString() };
    if (const std::optional<DialogAnswer> answer = DialogHook::intercept(request)) {
        // An answer's input names the item to pick, as a user would.
        if (answer->input) {
            // The hook's input must equal an item's text exactly. No match clears the current
            // item, so even an Ok answer then yields -1.
            const auto found = formScripChoose->list->findItems(*answer->input, Qt::MatchExactly);
            formScripChoose->list->setCurrentItem(found.isEmpty() ? nullptr : found.first());
        }
        return answer->result == DialogResult::Ok ? formScripChoose->SelectedPlace() : -1;
    }
    // The one dialog is reused, so it is raised before its modal loop starts.
    formScripChoose->raise();
    if (formScripChoose->exec() != QDialog::Accepted)
        return -1;
    return formScripChoose->SelectedPlace();
}
