/*
 * Shows one local help file in a QTextBrowser and keeps the reader inside it. Open sets helpFile,
 * and IsHelpFile compares against it both for clicked links, which arrive through FollowLink, and
 * for resources, which Qt requests through loadResource.
 */
#include "tools/helpviewer/HelpBrowser.h"

#include <QFileInfo>
#include <QTextBlock>
#include <QTextDocument>

CHelpBrowser::CHelpBrowser(QWidget* parent) : QTextBrowser(parent) {
    setReadOnly(true);
    // Every link goes through FollowLink, which keeps the viewer inside the help file.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &CHelpBrowser::FollowLink);
}

bool CHelpBrowser::Open(const QString& path, const QString& anchor) {
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable()) {
        // With helpFile empty, IsHelpFile is false for any link or resource.
        helpFile.clear();
        clearHistory();
        setHtml(QStringLiteral("<h2>Pawnwise light Help</h2><p>The help file <b>%1</b> cannot "
                               "be read.</p>")
                    .arg(path.toHtmlEscaped()));
        return false;
    }
    // Must be set before setSource, which loads the page through loadResource and would otherwise
    // get nothing back.
    helpFile = info.absoluteFilePath();
    QUrl url = QUrl::fromLocalFile(helpFile);
    if (!anchor.isEmpty()) url.setFragment(anchor);
    setSource(url);
    return true;
}

bool CHelpBrowser::IsHelpFile(const QUrl& url) const {
    return !helpFile.isEmpty() && url.isLocalFile() &&
           QFileInfo(url.toLocalFile()).absoluteFilePath() == helpFile;
}

void CHelpBrowser::FollowLink(const QUrl& link) {
    // A bare "#Options" becomes the full file URL with that fragment; IsHelpFile then compares the
    // path alone.
    const QUrl target = source().resolved(link);
    if (!IsHelpFile(target)) {
        emit externalLinkRefused(link);
        return;
    }
    // Same document, another anchor: QTextBrowser only scrolls and records the step.
    setSource(target);
}

bool CHelpBrowser::HasAnchor(const QString& name) const {
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            // Anchor names sit on the character formats of text fragments, so the fragments of
            // each block are searched.
            if (it.fragment().charFormat().anchorNames().contains(name)) return true;
        }
    }
    return false;
}

QVariant CHelpBrowser::loadResource(int type, const QUrl& name) {
    if (type == QTextDocument::HtmlResource && IsHelpFile(source().resolved(name)))
        return QTextBrowser::loadResource(type, name);
    return {};
}
