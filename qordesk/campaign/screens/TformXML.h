#pragma once

#include "qordesk/campaign/screens/CampaignScreensGlobal.h"

#include <QWidget>

class QListWidget;
class QPlainTextEdit;
class QPushButton;
class TDBImage;
class TDataSource;
class TXMLsource;
class Tdm_XML;

// "XML output": writes the records of a chosen export source as XML interchange text, shows it, saves it
// and opens it in the browser window (or, while there is none, the report viewer). Closing hides it.
class QORDESK_CAMPAIGN_SCREENS_EXPORT TformXML : public QWidget
{
    Q_OBJECT
public:
    explicit TformXML(QWidget *parent = nullptr);
    ~TformXML() override;

    // "Skill" gives "Skills", "Class" gives "Classes".
    static QString RootName(const QString &tagName);
    // The file of the last generation, "xml/output" before the first.
    const QString &OutputPath() const { return m_outputPath; }

    void butGenerateClick();
    // "Save To File": the file the text was saved to, ".xml" added to a name without extension; empty
    // when none.
    QString Button2Click();
    void Button3Click();
    // "Import XML": says it is not properly implemented, then asks for the file, which is left as it is.
    // The file chosen, empty when none.
    QString Button4Click();

    QListWidget *cmbXMLs = nullptr;
    QPlainTextEdit *memo = nullptr;
    QPushButton *butGenerate = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    QPushButton *Button3 = nullptr;
    QPushButton *Button4 = nullptr;
    // Hidden: picture fields are read through them while a source is written.
    TDBImage *dbimage = nullptr;
    TDataSource *ds = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    TXMLsource *selectedSource() const;
    bool saveTo(const QString &path);

    Tdm_XML *m_sources = nullptr;
    QString m_outputPath;
};
