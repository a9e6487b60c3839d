/*
 * A fixed-size modal dialog holding an explanation and two fields, GenerateID and User, with Ok
 * and Cancel buttons. Run hands it to WidgetDialogs::runModal with the GenerateID text as the
 * request's input, and copies any answered input back into that field. showEvent puts the focus on
 * GenerateID every time the window appears.
 */
#include "qordesk/shell/TformPersonal.h"

#include "platform/sys/Dialogs.h"
#include "platform/ui/WidgetDialogs.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TformPersonal::TformPersonal(QWidget *parent)
    : ProgramDialog(QStringLiteral("formPersonal"), QStringLiteral("Personal Information"), parent)
{
    labInfo = new QLabel(
        QStringLiteral("You only need to change these values when you share data with other users. They "
                       "keep the adventures, exports and backups you make unique, so that others can "
                       "import them beside their own.\n\nAsk the game group you share with for a "
                       "GenerateID number and a User ID that nobody else in the group uses."),
        this);
    labInfo->setObjectName(QStringLiteral("labInfo"));
    labInfo->setWordWrap(true);
    labInfo->setFixedWidth(380);

    edGenerate = new QLineEdit(this);
    edGenerate->setObjectName(QStringLiteral("edGenerate"));
    edUser = new QLineEdit(this);
    edUser->setObjectName(QStringLiteral("edUser"));
    auto *edits = new QFormLayout;
    edits->addRow(QStringLiteral("GenerateID"), edGenerate);
    edits->addRow(QStringLiteral("User"), edUser);

    // makeButtonRow fills butOk and butCancel, and the Ok connection below relies on butOk being
    // set.
    QHBoxLayout *buttons = makeButtonRow(butOk, QStringLiteral("butOk"), QStringLiteral("Ok"), butCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(labInfo);
    layout->addLayout(edits);
    layout->addLayout(buttons);
    // Fixed at what the contents need in the user's font.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Activating at once computes the fixed size before the first show.
    layout->activate();

    connect(butOk, &QPushButton::clicked, this, [this] { done(int(DialogResult::Ok)); });
}

DialogResult TformPersonal::Run()
{
    const DialogRequest request { DialogKind::Window, windowTitle(), QString(), edGenerate->text() };
    const DialogAnswer answer
        = WidgetDialogs::runModal(*this, request, [this] { return edGenerate->text(); });
    // Only GenerateID travels through the request; the User field is left for whoever reads edUser
    // after Run.
    if (answer.input)
        edGenerate->setText(*answer.input);
    return answer.result;
}

// Shown again after a refused value, the window would give the focus back to Ok, which the refused click
// took: the user starts in the first field every time.
void TformPersonal::showEvent(QShowEvent *event)
{
    // The focus is set before the base show handling runs.
    edGenerate->setFocus(Qt::OtherFocusReason);
    ProgramDialog::showEvent(event);
}
