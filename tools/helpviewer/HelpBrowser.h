#pragma once

#include <QTextBrowser>
#include <QUrl>

// The read-only page of the help viewer. It shows one help file and follows only links
// inside that file (with history, so Back and Forward work); any other link is refused and
// reported through externalLinkRefused. It loads no resource but the help file itself: no
// images, style sheets or other files, and nothing from the network.
class CHelpBrowser : public QTextBrowser {
    Q_OBJECT
  public:
    explicit CHelpBrowser(QWidget* parent = nullptr);

    // Shows the file at the anchor (empty: the top). False when the file cannot be read; the
    // page then says so.
    bool Open(const QString& path, const QString& anchor);
    // Follows a link as a click would: within the help file only.
    void FollowLink(const QUrl& link);
    // Whether the shown page defines the named anchor.
    bool HasAnchor(const QString& name) const;
    // The absolute path of the help file shown, empty when none could be read.
    QString HelpFile() const { return helpFile; }

    QVariant loadResource(int type, const QUrl& name) override;

  signals:
    void externalLinkRefused(const QUrl& link);

  private:
    bool IsHelpFile(const QUrl& url) const;

    QString helpFile;
};
