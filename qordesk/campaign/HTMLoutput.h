#pragma once

#include "qordesk/campaign/CampaignGlobal.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class HTMLfile;
class HTMLgraphic;
class HTMLobj;
class HTMLrepeat;
class ReportGenerationServices;
class ReportTemplateServices;

// Runs a parsed report template against the data sets and the script host and keeps the HTML text it
// produced. Picture tags write JPEG files into the picture folder.
class QORDESK_CAMPAIGN_EXPORT HTMLoutput
{
public:
    struct Result
    {
        bool ok = true;
        QString message; // what ended the generation, when it did not complete
        bool stopped = false; // the user's Stop ended it
        // The first error a tag's script raised while the report was made and how often more came; the
        // report is made to its end around them. Empty when every script ran.
        QString scriptErrors;
    };

    HTMLoutput(ReportGenerationServices &services, const QString &pictureFolder);
    ~HTMLoutput();
    HTMLoutput(const HTMLoutput &) = delete;
    HTMLoutput &operator=(const HTMLoutput &) = delete;

    // Parses the lines joined with a carriage return and line feed after each, replacing the tree.
    void SetTemplate(const QStringList &lines, ReportTemplateServices &templateServices);
    void SetRoot(std::unique_ptr<HTMLfile> root);
    HTMLfile *Root() const { return m_root.get(); }

    // Empties the output and generates the tree. An error ends the generation: the data sets get their
    // filters back, the variable search stack is left as it was, and the picture files this run created
    // are removed again.
    Result Generate();

    // What one report may make: repeat blocks inside each other multiply their records, and a few lines
    // of template could otherwise fill the memory.
    static qsizetype maxOutputChars; // 64 Mi characters
    static qint64 maxRecordPasses;   // 5 million passes of repeat blocks in all

    const QString &Output() const { return m_output; }
    // Adds to the output, or ends the generation past its bound; expression names the value the text is of.
    qsizetype Append(const QString &text, const QString &expression = QString());

    const QString &PictureFolder() const { return m_pictureFolder; }
    void SetPictureFolder(const QString &folder) { m_pictureFolder = folder; }

    // A value's text: Null is empty, booleans "True"/"False", whole numbers without a fraction.
    static QString ValueText(const QVariant &value);
    static bool IsNull(const QVariant &value);
    // A value as a truth value by the variant rules; throws when it has none.
    static bool ValueAsBoolean(const QVariant &value);
    // The field a picture value names: the text between its first and its second "_"; empty when none.
    static QString PictureFieldName(const QString &value);
    // " height = %d width = %d " for pictures wider than 600 pixels, scaled to 600; empty otherwise.
    static QString PictureSizeText(int width, int height);

private:
    void generateNode(HTMLobj &node);
    void generateChildren(HTMLobj &node);
    void generateRepeat(HTMLrepeat &node);
    void generateGraphic(HTMLgraphic &node);
    bool writePicture(const QString &fileName, const QString &fieldName, QString &sizeText);
    QString tooMuchText(qsizetype chars, const QString &expression) const;
    void carryOnOrStop();
    // After a tag's script: a run the script limits stopped ends the report; an error is counted.
    void checkScript(const QString &keyword, const QString &script);
    QString scriptErrorsText() const;

    ReportGenerationServices &m_services;
    QString m_pictureFolder;
    std::unique_ptr<HTMLfile> m_root;
    QString m_output;
    qint64 m_passes = 0;
    // The data sets of the repeat blocks being generated, outermost first.
    QStringList m_openRepeats;
    QStringList m_createdPictures;
    QString m_firstScriptError; // the tag and what its script said
    int m_sameScriptErrors = 0; // later errors of the same tag with the same words
    int m_otherScriptErrors = 0;
};

// Set just before a generation; the first record pass of any repeat block clears it.
extern QORDESK_CAMPAIGN_EXPORT bool ReportFirstPass;
