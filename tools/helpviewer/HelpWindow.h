#pragma once

#include <QMainWindow>

class CHelpBrowser;
class QAction;

// The help viewer's window: the page, a toolbar with Back, Forward and Contents, and a
// status line that says when a link leads outside the help file. Narrow by default, like the
// handheld screen the help was written for.
class CHelpWindow : public QMainWindow {
    Q_OBJECT
  public:
    explicit CHelpWindow(QWidget* parent = nullptr);

    // Shows the help file at the anchor; false when the file cannot be read.
    bool Open(const QString& path, const QString& anchor);
    // Scrolls the shown page to the anchor again, once the window has its final size.
    void ScrollToAnchor(const QString& anchor);

    CHelpBrowser* Browser() const { return browser; }
    QAction* BackAction() const { return backAction; }
    QAction* ForwardAction() const { return forwardAction; }
    QAction* ContentsAction() const { return contentsAction; }

  private:
    CHelpBrowser* browser;
    QAction* backAction;
    QAction* forwardAction;
    QAction* contentsAction;
};
