/*
 * Edits one map cell's description in a copy, WorkTile, which FormShow takes from the given list
 * by key or creates for a new key. The short name and text sit at the top and on the first tab.
 * Five further tabs, built from one spec table in Kind order, each list one kind of object beside
 * its entry fields. They reach WorkTile only through callbacks set up by bind, so the same
 * handlers serve every kind. Typed text reaches WorkTile when a field loses focus, and Done checks
 * the result with MapFile before accepting.
 */
#include "tilemap/screens/TTileDescForm.h"

#include "tilemap/MapFile.h"
#include "tilemap/screens/EditorPrompts.h"
#include "tilemap/screens/ListChoiceDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

// Holds one object page's widgets plus callbacks into the matching list of WorkTile. The handlers
// below read and write objects only through these callbacks, never by kind-specific code.
struct TTileDescForm::ObjectPage
{
    QWidget *widget = nullptr;
    QListWidget *list = nullptr;
    QPushButton *add = nullptr;
    QPushButton *remove = nullptr;
    std::vector<QWidget *> fields; // the entry fields, the name first
    QPlainTextEdit *notes = nullptr;

    // The kind's objects in the working copy.
    std::function<int()> count;
    std::function<QString(int object, int field)> value;
    std::function<void(int object, int field, const QString &)> setValue;
    std::function<QStringList(int object)> notesOf;
    std::function<void(int object, const QStringList &)> setNotes;
    std::function<void(const QStringList &values, const QStringList &notes)> append;
    std::function<void(int object)> removeAt;
    std::function<QString(int object)> listName;
};

namespace {

// One entry field of a page: its object name, its form label, and the suggestions for an editable
// drop-down.
struct FieldSpec
{
    const char *name;
    const char *label;
    QStringList choices; // a drop-down that takes free text when not empty
};

// Works for the two kinds of entry field; any other widget, the notes memo included, gives an
// empty string.
QString fieldText(QWidget *field)
{
    if (auto *edit = qobject_cast<QLineEdit *>(field))
        return edit->text();
    if (auto *combo = qobject_cast<QComboBox *>(field))
        return combo->currentText();
    return {};
}

// Clears the modified flag after setting text, so values put in by code are not taken for the
// user's typing by CustomEditExit.
void setFieldText(QWidget *field, const QString &text)
{
    if (auto *edit = qobject_cast<QLineEdit *>(field)) {
        edit->setText(text);
        edit->setModified(false);
    } else if (auto *combo = qobject_cast<QComboBox *>(field)) {
        combo->setEditText(text);
        combo->lineEdit()->setModified(false);
    }
}

// A drop-down's flag lives in its line edit and a memo's flag in its document; other widgets never
// count as modified.
bool fieldModified(QWidget *field)
{
    if (auto *edit = qobject_cast<QLineEdit *>(field))
        return edit->isModified();
    if (auto *combo = qobject_cast<QComboBox *>(field))
        return combo->lineEdit()->isModified();
    if (auto *memo = qobject_cast<QPlainTextEdit *>(field))
        return memo->document()->isModified();
    return false;
}

void setMemoLines(QPlainTextEdit *memo, const QStringList &lines)
{
    memo->setPlainText(lines.join(QLatin1Char('\n')));
    memo->document()->setModified(false);
}

// An empty memo gives an empty list rather than one empty line, so clearing notes leaves no blank
// entry in the object.
QStringList memoLines(const QPlainTextEdit *memo)
{
    const QString text = memo->toPlainText();
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

// Shared by the event and portal location lists, which each add their own entries after these
// five.
const QStringList locations { "North Edge", "East Edge", "South Edge", "West Edge", "Door" };

// Binds a page to one kind of object of the working copy, the page's fields to the object's members.
template<class T>
void bind(TTileDescForm::ObjectPage &page, KvTile &work, QList<T> KvTile::*list,
    std::vector<QString T::*> members, bool listByType = false)
{
    // The lambdas capture the work tile by reference and index with the member list, whose order
    // must match the page's field order, since field f reads and writes members[f].
    page.count = [&work, list] { return int((work.*list).size()); };
    page.value = [&work, list, members](int i, int f) { return (work.*list)[i].*members[f]; };
    page.setValue
        = [&work, list, members](int i, int f, const QString &text) { (work.*list)[i].*members[f] = text; };
    page.notesOf = [&work, list](int i) { return (work.*list)[i].Notes; };
    page.setNotes = [&work, list](int i, const QStringList &notes) { (work.*list)[i].Notes = notes; };
    // values.value returns an empty string past the end, so a shorter value list leaves the
    // remaining members empty.
    page.append = [&work, list, members](const QStringList &values, const QStringList &notes) {
        T object;
        for (size_t f = 0; f < members.size(); ++f)
            object.*members[f] = values.value(int(f));
        object.Notes = notes;
        (work.*list).append(object);
    };
    page.removeAt = [&work, list](int i) { (work.*list).removeAt(i); };
    // With listByType, an unnamed object is listed under its second member instead. For a creature
    // with an empty name and type Goblin, the list shows Goblin.
    page.listName = [&work, list, members, listByType](int i) {
        const T &object = (work.*list)[i];
        return listByType && object.Name.isEmpty() ? object.*members[1] : object.Name;
    };
}

} // namespace

TTileDescForm::TTileDescForm(EditorPrompts &editorPrompts, QWidget *parent)
    : QDialog(parent)
    , prompts(editorPrompts)
{
    setObjectName(QStringLiteral("TileDescForm"));
    setWindowTitle(QStringLiteral("Describe Tile"));
    // The dialog used to choose where this description goes in the order.
    ChangeIDForm = new ListChoiceDialog(QStringLiteral("ChangeIDForm"), QStringLiteral("Change Location ID"),
        QStringLiteral("Insert Before Tile:"), QStringLiteral("TileList"), this);

    LocID = new QLineEdit(this);
    LocID->setObjectName(QStringLiteral("LocID"));
    // Read-only and disabled, so the number changes only through FormShow and ChangeIDClick.
    LocID->setReadOnly(true);
    LocID->setEnabled(false);
    LocID->setMaximumWidth(60);
    ChangeID = new QPushButton(QStringLiteral("Change"), this);
    ChangeID->setObjectName(QStringLiteral("ChangeID"));
    TileName = new QLineEdit(this);
    TileName->setObjectName(QStringLiteral("TileName"));
    auto *doneButton = new QPushButton(QStringLiteral("Done"), this);
    doneButton->setObjectName(QStringLiteral("BitBtn1"));
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("BitBtn2"));
    auto *removeAll = new QPushButton(QStringLiteral("Remove All"), this);
    removeAll->setObjectName(QStringLiteral("BitBtn3"));
    connect(ChangeID, &QPushButton::clicked, this, &TTileDescForm::ChangeIDClick);
    connect(doneButton, &QPushButton::clicked, this, [this] {
        // The field being edited counts as left.
        if (QWidget *focused = focusWidget())
            CustomEditExit(focused);
        // What the file could not give back as typed stays here to be changed.
        if (const QString problem = MapFile::descriptionProblem(WorkTile); !problem.isEmpty()) {
            // The dialog stays open with WorkTile as typed, so the user can correct it and press
            // Done again.
            prompts.message(problem);
            return;
        }
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Ends with a result code of its own, distinct from both the accept and the reject results.
    connect(removeAll, &QPushButton::clicked, this, [this] { done(RemoveAll); });

    auto *header = new QGridLayout;
    header->addWidget(new QLabel(QStringLiteral("Location ID"), this), 0, 0);
    header->addWidget(LocID, 0, 1);
    header->addWidget(ChangeID, 0, 2);
    header->addWidget(new QLabel(QStringLiteral("Short Name"), this), 1, 0);
    header->addWidget(TileName, 1, 1, 1, 3);
    header->setColumnStretch(3, 1);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(doneButton);
    buttons->addWidget(cancel);
    buttons->addWidget(removeAll);
    auto *top = new QHBoxLayout;
    top->addLayout(header, 1);
    top->addLayout(buttons);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto *descPage = new QWidget;
    descPage->setObjectName(QStringLiteral("DescPage"));
    TileTextBox = new QPlainTextEdit(descPage);
    TileTextBox->setObjectName(QStringLiteral("TileTextBox"));
    auto *descLayout = new QVBoxLayout(descPage);
    descLayout->addWidget(new QLabel(QStringLiteral("Area Description:"), descPage));
    descLayout->addWidget(TileTextBox);
    PageControl1->addTab(descPage, QStringLiteral("Description"));
    // Each call appends to pages, so building in order 0 to KindCount - 1 makes pages[kind] and
    // tab kind + 1 belong to the same kind.
    for (int k = 0; k < KindCount; ++k)
        buildPage(Kind(k));
    // Leaving a tab clears that object page's fields and selection; see exitLastPage.
    connect(PageControl1, &QTabWidget::currentChanged, this, &TTileDescForm::exitLastPage);

    // Focus leaving these fields commits them through eventFilter; Enter in the name field moves
    // on instead of closing the dialog.
    TileName->installEventFilter(this);
    TileTextBox->installEventFilter(this);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(PageControl1);
    resize(560, 460);
}

TTileDescForm::~TTileDescForm() = default;

TTileDescForm::ObjectPage &TTileDescForm::page(Kind kind)
{
    return *pages[kind];
}

void TTileDescForm::buildPage(Kind kind)
{
    static const QStringList aligns { "Lawful Good", "Lawful Neutral", "Lawful Evil", "Neutral Good",
        "True Neutral", "Neutral Evil", "Chaotic Good", "Chaotic Neutral", "Chaotic Evil" };
    static const QStringList races { "Human", "Half Elf", "Elf", "Dwarf", "Gnome", "Halfling", "Half Orc" };
    static const QStringList classes { "None", "Fighter", "Ranger", "Paladin", "Cleric", "Druid", "Mage",
        "Thief", "Bard", "Fighter/Thief", "Fighter/Cleric", "Fighter/Mage", "Mage/Thief", "Cleric/Mage",
        "Cleric/Thief", "Fighter/Druid", "Cleric/Ranger", "Fighter/Mage/Cleric", "Fighter/Mage/Thief" };
    static const QStringList eventLocations
        = locations + QStringList { "Item", "Creature", "All of tile", "Other" };
    static const QStringList triggers { "On Enter", "On Exit", "On Move Item", "On Battle", "On Talk To",
        "Tripwire", "Attribute check", "Alignment check", "Item check", "Riddle", "Other" };
    static const QStringList portalLocations
        = locations + QStringList { "Stairs up", "Stairs down", "Free-standing portal", "Other" };

    struct PageSpec
    {
        const char *tab, *pageName, *present, *prefix, *listName, *newCaption, *notesName, *notesLabel;
        std::vector<FieldSpec> fields;
    };
    // Indexed by Kind, so the order here must match the enum, and each row's field order must
    // match the member list given to bind below.
    static const PageSpec specs[KindCount] = {
        { "NPCs", "NPCPage", "NPCs Present:", "NPC", "NPCList", "New NPC", "NPCText", "Description",
            { { "NPCName", "Name", {} }, { "NPCAlign", "Align", aligns }, { "NPCRace", "Race", races },
                { "NPCClass", "Class", classes }, { "NPCScript", "Script", {} } } },
        { "Creatures", "CreaturePage", "Creatures Present:", "Creat", "CreatureList", "New Creature",
            "CreatText", "Notes:",
            { { "CreatName", "Name", {} }, { "CreatType", "Type", {} }, { "CreatWeapon", "Weapon", {} },
                { "CreatArmor", "Armor", {} }, { "CreatScript", "Script", {} } } },
        { "Items", "ItemPage", "Items Present:", "Item", "ItemList", "New Item", "ItemText", "Notes:",
            { { "ItemName", "Name", {} }, { "ItemValue", "Value", {} }, { "ItemScript", "Script", {} } } },
        { "Events", "EventPage", "Events Present:", "Event", "EventList", "New Event", "EventText", "Notes:",
            { { "EventName", "Name", {} }, { "EventLocation", "Location", eventLocations },
                { "EventTrigger", "Trigger", triggers }, { "EventScript", "Script", {} } } },
        { "Portals", "PortalPage", "Portals Present:", "Portal", "PortalList", "New Portal", "PortalText",
            "Notes:",
            { { "PortalName", "Name", {} }, { "PortalLocation", "Location", portalLocations },
                { "PortalMap", "Target Map", {} }, { "PortalTile", "Target Tile", {} },
                { "PortalLevel", "Restrictions", {} } } },
    };
    const PageSpec &spec = specs[kind];
    auto object = std::make_unique<ObjectPage>();
    ObjectPage &p = *object;
    p.widget = new QWidget;
    p.widget->setObjectName(QLatin1String(spec.pageName));
    p.list = new QListWidget(p.widget);
    p.list->setObjectName(QLatin1String(spec.listName));
    const QString prefix = QLatin1String(spec.prefix);
    p.add = new QPushButton(QStringLiteral("Add"), p.widget);
    p.add->setObjectName(prefix + QStringLiteral("Add"));
    p.remove = new QPushButton(QStringLiteral("Remove"), p.widget);
    p.remove->setObjectName(prefix + QStringLiteral("Remove"));
    // Remove starts disabled and is enabled after an Add.
    p.remove->setEnabled(false);
    auto *create = new QPushButton(QLatin1String(spec.newCaption), p.widget);
    create->setObjectName(prefix + QStringLiteral("New"));
    connect(p.add, &QPushButton::clicked, this, [this, kind] { AddClick(kind); });
    connect(p.remove, &QPushButton::clicked, this, [this, kind] { RemoveClick(kind); });
    connect(create, &QPushButton::clicked, this, [this, kind] { NewClick(kind); });
    connect(p.list, &QListWidget::itemClicked, this, [this, kind] { ListClick(kind); });
    // An entry chosen with the keys is shown as a clicked one is.
    connect(p.list, &QListWidget::itemSelectionChanged, this, [this, kind] {
        const QListWidgetItem *current = page(kind).list->currentItem();
        if (current && current->isSelected())
            ListClick(kind);
    });

    auto *form = new QFormLayout;
    for (const FieldSpec &field : spec.fields) {
        QWidget *widget;
        // Fields with choices become editable drop-downs. NoInsert keeps typed text out of the
        // choice list, and the empty edit text means no choice is preset.
        if (field.choices.isEmpty()) {
            widget = new QLineEdit(p.widget);
        } else {
            auto *combo = new QComboBox(p.widget);
            combo->setEditable(true);
            combo->setInsertPolicy(QComboBox::NoInsert);
            combo->addItems(field.choices);
            combo->setEditText(QString());
            // The filter sits on the combo's inner line edit too, since that is what loses focus;
            // CustomEditExit maps it back to the combo.
            combo->lineEdit()->installEventFilter(this);
            // Picking a choice counts as an edit of the text.
            connect(combo, &QComboBox::activated, combo, [combo] { combo->lineEdit()->setModified(true); });
            widget = combo;
        }
        widget->setObjectName(QLatin1String(field.name));
        widget->installEventFilter(this);
        form->addRow(QLatin1String(field.label), widget);
        p.fields.push_back(widget);
    }
    if (kind == Items) {
        ItemMoveable = new QCheckBox(QStringLiteral("can be taken"), p.widget);
        ItemMoveable->setObjectName(QStringLiteral("ItemMoveable"));
        ItemMoveable->setChecked(true);
        // clicked fires only on the user's action, so the setChecked calls elsewhere do not write
        // into an item.
        connect(ItemMoveable, &QCheckBox::clicked, this, &TTileDescForm::ItemMoveableExit);
        form->addRow(QString(), ItemMoveable);
    }
    p.notes = new QPlainTextEdit(p.widget);
    p.notes->setObjectName(QLatin1String(spec.notesName));
    p.notes->installEventFilter(this);
    form->addRow(QLatin1String(spec.notesLabel), p.notes);

    auto *listButtons = new QHBoxLayout;
    listButtons->addWidget(p.add);
    listButtons->addWidget(p.remove);
    listButtons->addWidget(create);
    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QLatin1String(spec.present), p.widget));
    left->addWidget(p.list);
    left->addLayout(listButtons);
    auto *layout = new QHBoxLayout(p.widget);
    layout->addLayout(left);
    layout->addLayout(form, 1);
    PageControl1->addTab(p.widget, QLatin1String(spec.tab));

    // Binds this page to its list in WorkTile, with members in the same order as this kind's
    // fields in specs.
    switch (kind) {
    case NPCs:
        bind<KvNPC>(p, WorkTile, &KvTile::NPCs,
            { &KvNPC::Name, &KvNPC::Align, &KvNPC::Race, &KvNPC::Class, &KvNPC::Script });
        break;
    case Creatures:
        bind<KvCreature>(p, WorkTile, &KvTile::Creatures,
            { &KvCreature::Name, &KvCreature::Type, &KvCreature::Weapon, &KvCreature::Armor,
                &KvCreature::Script },
            true);
        break;
    case Items:
        bind<KvItem>(p, WorkTile, &KvTile::Items, { &KvItem::Name, &KvItem::Value, &KvItem::Script });
        break;
    case Events:
        bind<KvEvent>(p, WorkTile, &KvTile::Events,
            { &KvEvent::Name, &KvEvent::Location, &KvEvent::Trigger, &KvEvent::Script });
        break;
    case Portals:
        bind<KvPortal>(p, WorkTile, &KvTile::Portals,
            { &KvPortal::Name, &KvPortal::Location, &KvPortal::TargetMap, &KvPortal::TargetTile,
                &KvPortal::Restrictions });
        break;
    case KindCount:
        break;
    }
    // Moved in last, at index kind, which page(kind) relies on.
    pages.push_back(std::move(object));
}

// Must run before each showing. The blocker keeps the return to tab 0 from calling exitLastPage,
// and lastPage is reset by hand instead. With three descriptions, a key found at index 1 shows ID
// 2 and an unknown key shows ID 4.
void TTileDescForm::FormShow(const QList<KvTile> &list, int key)
{
    descriptions = list;
    {
        const QSignalBlocker block(PageControl1);
        PageControl1->setCurrentIndex(0);
    }
    lastPage = 0;
    int p = -1;
    for (int i = 0; i < list.size(); ++i)
        if (list[i].Key == key) {
            p = i;
            break;
        }
    if (p < 0) {
        WorkTile = KvTile();
        WorkTile.Key = key;
        LocID->setText(QString::number(list.size() + 1));
    } else {
        WorkTile = list[p];
        LocID->setText(QString::number(p + 1));
    }
    TileName->setText(WorkTile.ShortName);
    TileName->setModified(false);
    setMemoLines(TileTextBox, WorkTile.Text);
    // Each list is refilled from the new WorkTile so its rows line up with the objects by index.
    for (auto &object : pages) {
        object->list->clear();
        for (int i = 0; i < object->count(); ++i)
            object->list->addItem(object->listName(i));
    }
    // The object fields start empty: what the last showing left in them belongs to another cell, and
    // "Add" would build an object of it here.
    for (int kind = 0; kind < KindCount; ++kind)
        clearPage(Kind(kind), true);
}

// The 1-based position shown in the ID field, which FormShow and ChangeIDClick only ever set from
// numbers.
int TTileDescForm::locationId() const
{
    return LocID->text().toInt();
}

// Offers the short names of all descriptions. Choosing row r sets the ID to r + 1; a cancel or no
// chosen row leaves it as it was.
void TTileDescForm::ChangeIDClick()
{
    QStringList names;
    for (const KvTile &tile : descriptions)
        names << tile.ShortName;
    ChangeIDForm->fill(names);
    if (prompts.exec(*ChangeIDForm) == QDialog::Accepted && ChangeIDForm->chosenRow() >= 0)
        LocID->setText(QString::number(ChangeIDForm->chosenRow() + 1));
}

// Writes one field's text into WorkTile if the user changed it, then clears its modified flag so a
// second focus change does not write it again. Object fields go only to the entry selected in a
// list; with no selection, their text waits for Add.
void TTileDescForm::CustomEditExit(QWidget *field)
{
    if (!field)
        return;
    // A drop-down's inner line edit stands for the drop-down itself, which is what the page's
    // field list holds.
    if (auto *combo = qobject_cast<QComboBox *>(field->parentWidget()); combo && combo->lineEdit() == field)
        field = combo;
    if (!fieldModified(field))
        return;
    if (field == TileName) {
        WorkTile.ShortName = TileName->text();
        TileName->setModified(false);
        return;
    }
    if (field == TileTextBox) {
        WorkTile.Text = memoLines(TileTextBox);
        TileTextBox->document()->setModified(false);
        return;
    }
    for (auto &object : pages) {
        const int selected = object->list->currentItem() && object->list->currentItem()->isSelected()
            ? object->list->currentRow()
            : -1;
        if (selected < 0 || selected >= object->count())
            continue;
        // Only the first list with a selection takes the change, and only from a field of its own page.
        if (field == object->notes) {
            object->setNotes(selected, memoLines(object->notes));
            object->notes->document()->setModified(false);
        } else {
            const auto at = std::find(object->fields.begin(), object->fields.end(), field);
            if (at == object->fields.end())
                return;
            object->setValue(selected, int(at - object->fields.begin()), fieldText(field));
            // Sets the same text back only to clear the modified flag.
            setFieldText(field, fieldText(field));
            // The name, or for a listByType page the type, may have just changed, so the row's
            // text is rebuilt.
            object->list->item(selected)->setText(object->listName(selected));
        }
        return;
    }
}

// Writes the tick into the selected item only. With none selected, the box just holds the value
// Add will use.
void TTileDescForm::ItemMoveableExit()
{
    ObjectPage &items = page(Items);
    const int selected = items.list->currentItem() && items.list->currentItem()->isSelected()
        ? items.list->currentRow()
        : -1;
    if (selected >= 0 && selected < WorkTile.Items.size())
        WorkTile.Items[selected].CanBeTaken = ItemMoveable->isChecked();
}

// Loads the chosen object into the fields and notes through the page's callbacks; the item box
// takes that item's flag.
void TTileDescForm::ListClick(Kind kind)
{
    ObjectPage &p = page(kind);
    const int selected = p.list->currentRow();
    if (selected < 0 || selected >= p.count())
        return;
    for (size_t f = 0; f < p.fields.size(); ++f)
        setFieldText(p.fields[f], p.value(selected, int(f)));
    setMemoLines(p.notes, p.notesOf(selected));
    if (kind == Items)
        ItemMoveable->setChecked(WorkTile.Items[selected].CanBeTaken);
}

// Always appends a new object built from the fields, even while an existing entry is selected. The
// fields are then cleared, and Items starts the next one as takeable.
void TTileDescForm::AddClick(Kind kind)
{
    ObjectPage &p = page(kind);
    QStringList values;
    for (QWidget *field : p.fields)
        values << fieldText(field);
    p.append(values, memoLines(p.notes));
    if (kind == Items)
        WorkTile.Items.last().CanBeTaken = ItemMoveable->isChecked();
    p.list->addItem(p.listName(p.count() - 1));
    clearPage(kind, true);
    p.remove->setEnabled(true);
}

// The object and its row are removed at the same index, keeping list rows and objects in step.
// takeItem hands over the row, so it is deleted here.
void TTileDescForm::RemoveClick(Kind kind)
{
    ObjectPage &p = page(kind);
    const int selected
        = p.list->currentItem() && p.list->currentItem()->isSelected() ? p.list->currentRow() : -1;
    if (selected < 0 || selected >= p.count())
        return;
    p.removeAt(selected);
    delete p.list->takeItem(selected);
    clearPage(kind, true);
    if (p.count() == 0)
        p.remove->setEnabled(false);
}

// Empties the page for a fresh entry; for Items, this leaves "can be taken" unticked.
void TTileDescForm::NewClick(Kind kind)
{
    clearPage(kind, false);
}

void TTileDescForm::PageExit(Kind kind)
{
    clearPage(kind, true);
}

// Dropping the current row and the selection means later typing builds a new object instead of
// overwriting the last one shown.
void TTileDescForm::clearPage(Kind kind, bool canBeTaken)
{
    ObjectPage &p = page(kind);
    for (QWidget *field : p.fields)
        setFieldText(field, QString());
    setMemoLines(p.notes, {});
    p.list->setCurrentRow(-1);
    p.list->clearSelection();
    if (kind == Items)
        ItemMoveable->setChecked(canBeTaken);
}

// Leaving tab 3, which is kind 2, clears that page; leaving tab 0 clears nothing.
void TTileDescForm::exitLastPage(int index)
{
    // Tab 0 is the description page; the object pages follow in kind order.
    if (lastPage > 0)
        PageExit(Kind(lastPage - 1));
    lastPage = index;
}

// Focus-out commits the field. Enter or Return in a single-line field moves focus to the next
// child, which commits through that focus-out, and is consumed; memos keep Enter for new lines.
bool TTileDescForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut)
        CustomEditExit(qobject_cast<QWidget *>(watched));
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && watched != TileTextBox
            && !qobject_cast<QPlainTextEdit *>(watched)) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
