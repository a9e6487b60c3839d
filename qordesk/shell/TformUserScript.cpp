/*
 * Provides a hidden form with a list box and a script engine of its own. Script makes the engine
 * on first use and parents it to the form, so it goes with the form.
 */
#include "qordesk/shell/TformUserScript.h"

#include "platform/script/TDCScripter.h"
#include "qordesk/core/script/HostDialogs.h"

#include <QListWidget>
#include <QVBoxLayout>

TformUserScript *formUserScript = nullptr;

namespace {

const char *testFunction = "function testUser()\n"
                           "{\n"
                           "  Message(\"testUser\");\n"
                           "}\n";

} // namespace

TformUserScript::TformUserScript(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("formUserScript"));
    auto *layout = new QVBoxLayout(this);
    listBox = new QListWidget(this);
    listBox->setObjectName(QStringLiteral("listBox"));
    layout->addWidget(listBox);
    // Only the first form takes the global, and the destructor clears it only for that form.
    if (!formUserScript)
        formUserScript = this;
}

TformUserScript::~TformUserScript()
{
    if (formUserScript == this)
        formUserScript = nullptr;
}

TDCScripter *TformUserScript::Script()
{
    if (m_script)
        return m_script;
    m_script = new TDCScripter(this);
    m_script->setObjectName(QStringLiteral("script"));
    // The host function shows its first argument as a message and returns 0. A call with no
    // argument shows an empty message, because value(0) then gives an invalid variant.
    m_script->RegisterFunc(QStringLiteral("Message"), QStringLiteral("Func_i_s"), [](const QVariantList &args) {
        HostDialogs::Message(args.value(0).toString());
        return QVariant(0);
    });
    m_script->SetScript(QString::fromLatin1(testFunction));
    return m_script;
}
