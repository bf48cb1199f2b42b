// pawnwise-resgen: draws the board and toolbar bitmaps of the program.
//
//   pawnwise-resgen OUT_DIR [--sheets SHEET_DIR]
//
// Writes OUT_DIR/bitmaps/<number>.png for every bitmap; with --sheets also contact sheets
// (enlarged pictures of every piece on every square colour) for checking the look by eye.
// The output depends only on the fonts and this program, never on the time or the display.
// The drawings are the program's own (platform/qt/art), which draws them again at the
// screen's pixel size when the window is not at scale 1.

#include "ContactSheet.h"
#include "platform/qt/art/ArtImage.h"
#include "platform/qt/art/Picture.h"
#include "platform/qt/art/PieceArt.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>

#include <cstdio>
#include <map>
#include <vector>

namespace {

bool WriteAll(const std::map<int, QImage>& bitmaps, const QString& dir) {
    if (!QDir().mkpath(dir)) return false;
    for (const auto& [id, image] : bitmaps)
        if (!art::SavePng(image, QStringLiteral("%1/%2.png").arg(dir).arg(id))) return false;
    return true;
}

// All sets on all square colours at both sizes, the setup board and the toolbar, doubled.
QImage Overview(const std::map<int, QImage>& bitmaps) {
    using namespace art;
    using namespace resgen;
    std::vector<QImage> parts;
    for (const PieceSet& set : PieceSets()) {
        parts.push_back(PieceSheet(bitmaps.at(set.id30), 30, bitmaps, false));
        parts.push_back(PieceSheet(bitmaps.at(set.id24), 24, bitmaps, false));
    }
    QImage boards(3 * 216 + 2 * 8, 212, QImage::Format_RGB32);
    boards.fill(Qt::white);
    QPainter painter(&boards);
    painter.drawImage(0, 0, SetupBoardSheet(bitmaps.at(135), bitmaps, false));
    painter.drawImage(224, 0, SetupBoardSheet(bitmaps.at(142), bitmaps, true));
    painter.drawImage(448, 0, SetupBoardSheet(bitmaps.at(145), bitmaps, false));
    painter.end();
    parts.push_back(boards);
    parts.push_back(bitmaps.at(115));
    int height = 0;
    for (const QImage& part : parts) height += part.height() + 8;
    QImage sheet(720, height, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter all(&sheet);
    int y = 0;
    for (const QImage& part : parts) {
        all.drawImage(0, y, part);
        y += part.height() + 8;
    }
    all.end();
    return Enlarged(sheet, 2);
}

bool WriteSheets(const std::map<int, QImage>& bitmaps, const QString& dir) {
    using namespace art;
    using namespace resgen;
    if (!QDir().mkpath(dir)) return false;
    bool ok = true;
    for (const PieceSet& set : PieceSets()) {
        QString name = set.name.toLower();
        ok &= SavePng(Enlarged(PieceSheet(bitmaps.at(set.id30), 30, bitmaps, false), 2),
                      QStringLiteral("%1/%2-30.png").arg(dir, name));
        ok &= SavePng(Enlarged(PieceSheet(bitmaps.at(set.id24), 24, bitmaps, false), 3),
                      QStringLiteral("%1/%2-24.png").arg(dir, name));
        ok &= SavePng(Enlarged(PieceSheet(bitmaps.at(set.id30), 30, bitmaps, true), 2),
                      QStringLiteral("%1/%2-30-keyonly.png").arg(dir, name));
        ok &= SavePng(Enlarged(PieceSheet(bitmaps.at(set.id24), 24, bitmaps, true), 3),
                      QStringLiteral("%1/%2-24-keyonly.png").arg(dir, name));
        ok &= SavePng(Enlarged(SetupBoardSheet(bitmaps.at(set.id24), bitmaps, false), 3),
                      QStringLiteral("%1/%2-setup.png").arg(dir, name));
    }
    ok &= SavePng(Enlarged(SetupBoardSheet(bitmaps.at(135), bitmaps, true), 3),
                  QStringLiteral("%1/setup-flipped.png").arg(dir));
    ok &= SavePng(Enlarged(bitmaps.at(115), 6), QStringLiteral("%1/toolbar.png").arg(dir));
    ok &= SavePng(Overview(bitmaps), QStringLiteral("%1/contact-sheet.png").arg(dir));
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments();
    if (args.size() != 2 && !(args.size() == 4 && args[2] == QLatin1String("--sheets"))) {
        std::fprintf(stderr, "usage: pawnwise-resgen OUT_DIR [--sheets SHEET_DIR]\n");
        return 2;
    }

    std::map<int, QImage> bitmaps;
    for (int id : art::PictureIds()) bitmaps[id] = art::RenderPicture(id);
    for (const auto& [id, image] : bitmaps)
        if (image.isNull()) {
            std::fprintf(stderr, "pawnwise-resgen: bitmap %d could not be drawn\n", id);
            return 1;
        }

    if (!WriteAll(bitmaps, args[1] + QStringLiteral("/bitmaps"))) {
        std::fprintf(stderr, "pawnwise-resgen: cannot write to %s\n", qPrintable(args[1]));
        return 1;
    }
    if (args.size() == 4 && !WriteSheets(bitmaps, args[3])) {
        std::fprintf(stderr, "pawnwise-resgen: cannot write the sheets\n");
        return 1;
    }
    return 0;
}
