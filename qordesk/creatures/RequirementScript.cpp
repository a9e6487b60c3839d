/*
 * Builds one script block, in this call order: constructor, the AddClass rows, BeginFeats, the
 * AddFeat rows, End. It then reads the evaluated result back by section and row. For example,
 * AddClass(4, "") adds a line with "if ( true )", so a result such as "[Class]:4=1:[Feats]:7=0:"
 * has class row 4 qualifying and feat row 7 not.
 */
#include "qordesk/creatures/RequirementScript.h"

#include "qordesk/core/script/LeadingInteger.h"

RequirementScript::RequirementScript()
    : m_text(QStringLiteral("{\nx = \"[Class]:\";\n"))
{
}

QString RequirementScript::Expression(const QString &requirement)
{
    return requirement.trimmed().isEmpty() ? QStringLiteral("true") : requirement;
}

void RequirementScript::addRow(int row, const QString &requirement)
{
    // Each row first appends its number and "=", then its condition appends "1:" or "0:", giving
    // "4=1:" after the ":" already in x.
    m_text += QStringLiteral("x = x + \"%1=\";\n").arg(row);
    m_text += QStringLiteral("if ( %1 )\n  x = x + \"1:\"\nelse\n  x = x + \"0:\";\n\n")
                  .arg(Expression(requirement));
}

void RequirementScript::AddClass(int row, const QString &requirement)
{
    addRow(row, requirement);
}

void RequirementScript::BeginFeats()
{
    m_text += QStringLiteral("\nx = x + \"[Feats]:\"\n");
}

void RequirementScript::AddFeat(int row, const QString &requirement)
{
    addRow(row, requirement);
}

void RequirementScript::End()
{
    m_text += QStringLiteral("\n; x;\n}\n");
}

QString RequirementScript::ClassSection(const QString &result)
{
    const qsizetype feats = result.indexOf(QLatin1String("[Feats]"));
    return feats < 0 ? result : result.left(feats);
}

QString RequirementScript::FeatSection(const QString &result)
{
    const qsizetype feats = result.indexOf(QLatin1String("[Feats]"));
    // The section starts at "s]:" inside the marker. Qualifies looks for ":row=", so these leading
    // characters never match a key.
    return feats < 0 ? QString() : result.mid(feats + 5, 10000);
}

bool RequirementScript::Qualifies(const QString &section, int row)
{
    // The leading colon keeps row 7 from matching ":17=" in "[Class]:17=0:".
    const QString key = QStringLiteral(":%1=").arg(row);
    const qsizetype at = section.indexOf(key);
    // A row the script never added counts as qualifying.
    if (at < 0)
        return true;
    return leadingInteger(section.mid(at + key.size(), 100)) == 1;
}

int RequirementScript::FeatStatus(bool taken, bool qualifies)
{
    if (qualifies)
        return taken ? 1 : 0;
    return taken ? 3 : 2;
}
