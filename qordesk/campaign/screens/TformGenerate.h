#pragma once

#include "qordesk/campaign/screens/CampaignScreensGlobal.h"

#include <QWidget>

#include <memory>

class QLineEdit;
class QListWidget;
class QORtoolbar;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTextBrowser;
class TGenGenerator;
class TGenMgr;

// "Generators": the text generators of the folder "tables" by category; runs the chosen one a number of
// times, shows the result and writes it to "gen_out.html", and edits, reloads and saves its source. The
// window owns the generator tree: closing it frees the tree, the next opening scans the folders again.
class QORDESK_CAMPAIGN_SCREENS_EXPORT TformGenerate : public QWidget
{
    Q_OBJECT
public:
    explicit TformGenerate(QWidget *parent = nullptr);
    ~TformGenerate() override;

    // The page of count runs of the generator's "Start" group, separated by rules, followed by what went
    // wrong while rolling (escaped), naming the place.
    static QString ResultPage(TGenMgr &generators, TGenGenerator &generator, int count);
    // What the window shows of a page: the page, or for one too long to lay out a note and its problems.
    static constexpr qsizetype maxShownChars = 100'000;
    static QString ShownPage(const QString &page);

    TGenMgr &Generators() const { return *m_generators; }

    void lstCatClick();
    void lstGenClick();
    void butGenerateClick();
    void butSrcReloadClick();
    void butSrcSaveClick();

    QORtoolbar *tbTabGroup = nullptr;
    QListWidget *lstCat = nullptr;
    QListWidget *lstGen = nullptr;
    QPushButton *butGenerate = nullptr;
    QLineEdit *edGenEdit = nullptr;
    QSpinBox *edNum = nullptr;
    QTabWidget *pages = nullptr;
    QTextBrowser *webBrowse = nullptr;
    QPlainTextEdit *result = nullptr;
    QPlainTextEdit *source = nullptr;
    QPushButton *butSrcReload = nullptr;
    QPushButton *butSrcSave = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    std::unique_ptr<TGenMgr> m_generators;
    TGenGenerator *m_selected = nullptr;
};

// The open Generators window; none while it is closed.
extern QORDESK_CAMPAIGN_SCREENS_EXPORT TformGenerate *formGenerate;

// One roll of the "Start" group of a generator of a category, opening the Generators window when it is
// closed; empty text when either name is unknown. The scripts' generateText.
QORDESK_CAMPAIGN_SCREENS_EXPORT QString RunTextGenerator(const QString &category, const QString &generator);
