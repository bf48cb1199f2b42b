/*
 * Builds a window around one browser widget and wires a toolbar, shortcuts and the status bar to
 * it. The buttons call into the browser, and the browser's signals come back to enable Back and
 * Forward or to report a refused link. Open loads a page and decides whether Contents can be used;
 * ScrollToAnchor can repeat the jump afterwards.
 */
#include "tools/helpviewer/HelpWindow.h"

#include <QAction>
#include <QKeySequence>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

#include "tools/helpviewer/HelpBrowser.h"
#include "tools/helpviewer/HelpRequest.h"

CHelpWindow::CHelpWindow(QWidget* parent) : QMainWindow(parent), browser(new CHelpBrowser(this)) {
    setWindowTitle(QStringLiteral("Pawnwise light Help"));
    setCentralWidget(browser);
    resize(440, 620);

    QToolBar* toolBar = addToolBar(QStringLiteral("Navigation"));
    toolBar->setMovable(false);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    backAction = toolBar->addAction(style()->standardIcon(QStyle::SP_ArrowBack),
                                    QStringLiteral("Back"), browser, &CHelpBrowser::backward);
    backAction->setShortcut(QKeySequence::Back);
    forwardAction = toolBar->addAction(style()->standardIcon(QStyle::SP_ArrowForward),
                                       QStringLiteral("Forward"), browser, &CHelpBrowser::forward);
    forwardAction->setShortcut(QKeySequence::Forward);
    contentsAction = toolBar->addAction(style()->standardIcon(QStyle::SP_DirHomeIcon),
                                        QStringLiteral("Contents"), this, [this] {
                                            // A URL that holds just a fragment takes the same
                                            // FollowLink path as a clicked link would.
                                            QUrl contents;
                                            contents.setFragment(DefaultHelpAnchor);
                                            browser->FollowLink(contents);
                                        });
    // There is no history yet, so both start disabled; from then on the two signals below keep
    // them in step.
    backAction->setEnabled(false);
    forwardAction->setEnabled(false);
    connect(browser, &CHelpBrowser::backwardAvailable, backAction, &QAction::setEnabled);
    connect(browser, &CHelpBrowser::forwardAvailable, forwardAction, &QAction::setEnabled);

    QAction* closeAction = new QAction(this);
    closeAction->setShortcuts({QKeySequence(QKeySequence::Close), QKeySequence(QKeySequence::Quit),
                               QKeySequence(Qt::Key_Escape)});
    connect(closeAction, &QAction::triggered, this, &QWidget::close);
    // This action sits in no menu or toolbar, so its shortcuts work only once it is added to the
    // window itself.
    addAction(closeAction);

    connect(browser, &CHelpBrowser::externalLinkRefused, this, [this](const QUrl& link) {
        // The message clears itself after 8000 milliseconds.
        statusBar()->showMessage(
            QStringLiteral("Links outside the help are not opened: %1").arg(link.toString()), 8000);
    });
}

bool CHelpWindow::Open(const QString& path, const QString& anchor) {
    const bool opened = browser->Open(path, anchor);
    // Contents follows the latest load, so a failed Open disables it.
    contentsAction->setEnabled(opened);
    return opened;
}

void CHelpWindow::ScrollToAnchor(const QString& anchor) {
    // An empty anchor leaves the scroll position as it is.
    if (!anchor.isEmpty()) browser->scrollToAnchor(anchor);
}
