/*
 * Checks that TCppWebBrowser does not load a page file larger than its static maxPageBytes. It
 * shows a notice with both sizes instead, and still reports the page's path as its location.
 */
#include "platform/ui/TCppWebBrowser.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

bool writePage(const QString &path, qsizetype letters)
{
    QFile page(path);
    return page.open(QIODevice::WriteOnly) && page.write("<p>" + QByteArray(letters, 'x') + "</p>") > 0;
}

// A page file over the view's bound is not loaded; the view says so on a page of its own.
TEST(TCppWebBrowserTest, APageOverTheBoundIsNotLoaded)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString shortPage = folder.filePath("short.htm");
    const QString longPage = folder.filePath("long.htm");
    ASSERT_TRUE(writePage(shortPage, 3000));
    // 1536 * 1024 letters make the file just over 1.5 MB, against a bound lowered to 1 MB.
    ASSERT_TRUE(writePage(longPage, 1536 * 1024));
    const qint64 bound = TCppWebBrowser::maxPageBytes;
    // Lowered only after the ASSERTs; everything up to the restore uses EXPECT, which never
    // returns early, so the static bound is always put back.
    TCppWebBrowser::maxPageBytes = 1024 * 1024;
    TCppWebBrowser view;
    EXPECT_TRUE(view.Navigate(shortPage));
    EXPECT_TRUE(view.toPlainText().startsWith("xxx"));
    EXPECT_TRUE(view.Navigate(longPage));
    TCppWebBrowser::maxPageBytes = bound;
    EXPECT_FALSE(view.toPlainText().contains("xxx"));
    EXPECT_TRUE(view.toPlainText().contains("has 1.5 MB, more than this view shows (1 MB at most). Open it in another browser."))
        << view.toPlainText().toStdString();
    EXPECT_EQ(view.LocationURL(), longPage);
}

} // namespace
