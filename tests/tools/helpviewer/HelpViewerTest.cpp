/*
 * Runs the real help browser and window under Qt, on the program's manual and on small pages
 * written for a test. The tests open a page, let the event loop run through Settle, and then read
 * the browser's source, document, scroll bar and actions. They rely on the one QApplication that
 * QtEnvironment makes before the first test, since widgets cannot exist without it.
 */
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <memory>

#include "tools/helpviewer/HelpBrowser.h"
#include "tools/helpviewer/HelpWindow.h"

namespace {

// One application object for the whole test program, made only when tests run (not when
// ctest lists them).
class QtEnvironment : public ::testing::Environment {
  public:
    // QApplication keeps references to argc and argv, so both are members that outlive it; they
    // are declared before app and would be destroyed after it.
    void SetUp() override { app = std::make_unique<QApplication>(argc, argv); }
    void TearDown() override { app.reset(); }

  private:
    int argc = 1;
    char name[17] = "helpviewer_tests";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QApplication> app;
};
// Initialising this global registers the environment before the tests run. googletest takes
// ownership of the object, so nothing here deletes it.
const ::testing::Environment* const qtEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);

const QString manual = QStringLiteral(PAWNWISE_HELP_FILE);

// Handling one event can post others, such as a layout or a repaint after a resize; further passes
// pick those up.
void Settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// The top of the block that defines the anchor, in document pixels; -1 when there is none.
qreal AnchorTop(const CHelpBrowser& browser, const QString& anchor) {
    // Walks the blocks in document order and looks at the format of each text fragment, where Qt
    // keeps the anchor names. The first block holding the name decides the result.
    const QTextDocument* document = browser.document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().anchorNames().contains(anchor))
                return document->documentLayout()->blockBoundingRect(block).top();
        }
    }
    return -1;
}

TEST(HelpViewer, OpensTheManualScrolledToTheAnchor) {
    CHelpWindow window;
    window.show();
    ASSERT_TRUE(window.Open(manual, QStringLiteral("Options")));
    Settle();
    // Scrolls again after the pending events of showing the window have run, so that the position
    // measured below belongs to the layout then in force.
    window.ScrollToAnchor(QStringLiteral("Options"));
    Settle();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Pawnwise light Help"));
    const CHelpBrowser& browser = *window.Browser();
    EXPECT_TRUE(browser.isReadOnly());
    EXPECT_EQ(browser.source().fragment(), QStringLiteral("Options"));
    const QScrollBar* bar = browser.verticalScrollBar();
    const qreal top = AnchorTop(browser, QStringLiteral("Options"));
    // Fails for a missing anchor, which gives -1, and also for one at the very top, where an
    // unscrolled page would pass unnoticed.
    ASSERT_GT(top, 0);
    EXPECT_GT(bar->value(), 0);
    // The anchor stands at the top of the page, unless the page cannot scroll that far.
    if (bar->value() < bar->maximum()) {
        // Allows 30 pixels either way: for a block at 1200, a bar value from just above 1170 to
        // just below 1230 passes.
        EXPECT_NEAR(bar->value(), top, 30);
    }
}

TEST(HelpViewer, ManualHasEveryAnchorTheProgramOpensAndNoDeadLink) {
    CHelpBrowser browser;
    ASSERT_TRUE(browser.Open(manual, QString()));
    for (const char* anchor : {"Main_Contents", "About", "GameDetails", "GameMoves", "Options",
                               "Promotion", "SetupBoard", "Level", "RatedLevels"}) {
        EXPECT_TRUE(browser.HasAnchor(QString::fromLatin1(anchor))) << anchor;
    }
    int links = 0;
    const QTextDocument* document = browser.document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            // A format counts as an anchor for link targets too; those have a name but no href and
            // are skipped.
            if (!format.isAnchor() || format.anchorHref().isEmpty()) continue;
            ++links;
            const QUrl href(format.anchorHref());
            // A link within the page, such as "#Level", has an empty path and the fragment
            // "Level". A path would mean another file.
            EXPECT_TRUE(href.path().isEmpty()) << href.toString().toStdString();
            EXPECT_TRUE(browser.HasAnchor(href.fragment())) << href.toString().toStdString();
        }
    }
    // Without this the loop would pass on a page where it found no links at all.
    EXPECT_GT(links, 10);
}

TEST(HelpViewer, InternalLinksKeepAHistoryForBackAndForward) {
    CHelpWindow window;
    window.show();
    ASSERT_TRUE(window.Open(manual, QStringLiteral("Main_Contents")));
    Settle();
    // The opened page is the first entry of the history, so there is nothing to go back or forward
    // to yet.
    EXPECT_FALSE(window.BackAction()->isEnabled());
    EXPECT_FALSE(window.ForwardAction()->isEnabled());

    window.Browser()->FollowLink(QUrl(QStringLiteral("#SetupBoard")));
    Settle();
    EXPECT_EQ(window.Browser()->source().fragment(), QStringLiteral("SetupBoard"));
    EXPECT_TRUE(window.BackAction()->isEnabled());

    window.BackAction()->trigger();
    Settle();
    EXPECT_EQ(window.Browser()->source().fragment(), QStringLiteral("Main_Contents"));
    EXPECT_TRUE(window.ForwardAction()->isEnabled());
    window.ForwardAction()->trigger();
    Settle();
    EXPECT_EQ(window.Browser()->source().fragment(), QStringLiteral("SetupBoard"));

    // Started from SetupBoard, so the change to Main_Contents can only come from this action.
    window.ContentsAction()->trigger();
    Settle();
    EXPECT_EQ(window.Browser()->source().fragment(), QStringLiteral("Main_Contents"));
}

TEST(HelpViewer, RefusesLinksAndResourcesOutsideTheHelpFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile page(dir.filePath(QStringLiteral("page.htm")));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write(
        "<html><body><h1><a name=\"Top\" id=\"Top\">Top</a></h1>"
        "<p><a href=\"http://example.org/\">web</a> <a href=\"other.htm\">other</a>"
        " <img src=\"picture.png\"></p></body></html>");
    page.close();
    // The neighbouring files really exist, so a refusal below cannot be explained by a missing
    // file.
    for (const char* name : {"other.htm", "picture.png"}) {
        QFile other(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write("<html><body>other</body></html>");
    }

    CHelpBrowser browser;
    // Listens from before Open, so a signal sent while the page loads would count towards the
    // total of four expected below.
    QSignalSpy refused(&browser, &CHelpBrowser::externalLinkRefused);
    ASSERT_TRUE(browser.Open(page.fileName(), QStringLiteral("Top")));
    // With both properties off, QTextBrowser does not follow an activated link by itself; the test
    // goes through FollowLink instead.
    EXPECT_FALSE(browser.openLinks());
    EXPECT_FALSE(browser.openExternalLinks());
    // Includes the fragment "Top", so even a jump within the page would show as a change.
    const QUrl shown = browser.source();
    for (const char* link :
         {"http://example.org/", "other.htm", "file:///etc/passwd", "mailto:someone@example.org"}) {
        browser.FollowLink(QUrl(QString::fromLatin1(link)));
        EXPECT_EQ(browser.source(), shown) << link;
    }
    EXPECT_EQ(refused.count(), 4);
    // Calls loadResource directly, as the document does for pictures; an invalid QVariant means
    // that nothing was delivered.
    EXPECT_FALSE(
        browser.loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("picture.png")))
            .isValid());
    EXPECT_FALSE(
        browser.loadResource(QTextDocument::HtmlResource, QUrl(QStringLiteral("other.htm")))
            .isValid());
    EXPECT_FALSE(browser.toPlainText().contains(QStringLiteral("other\n")));
}

TEST(HelpViewer, MissingFileIsReportedOnThePage) {
    CHelpWindow window;
    // Open returns false but still fills the page with a message, so the user sees the reason in
    // the window itself.
    EXPECT_FALSE(
        window.Open(QStringLiteral("/nonexistent/PawnwiseZorav.htm"), QStringLiteral("About")));
    EXPECT_TRUE(window.Browser()->toPlainText().contains(QStringLiteral("cannot be read")));
    EXPECT_FALSE(window.ContentsAction()->isEnabled());
}

}  // namespace
