#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <vector>

#include "board/PromotionDialog.h"
#include "platform/qt/Internals.h"
#include "platform/ui/Window.h"
#include "rules/Position.h"

namespace {

std::intptr_t Plain(CWindow& window, const Message& message) {
    return DefaultWindowProcedure(window, message);
}

// Presses a key in whatever modal window is open, once it is there.
void PressInModal(Qt::Key key) {
    QTimer::singleShot(50, [key] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            QTest::keyClick(modal, key);
        } else {
            PressInModal(key);
        }
    });
}

// Taps the dialog's own client area at the points, one after the other, then presses Escape
// (which ends the dialog unless a tap did).
void TapInModal(std::vector<QPoint> points) {
    QTimer::singleShot(50, [points] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr) return TapInModal(points);
        FramebufferWidget* client = nullptr;
        for (QWidget* child : modal->findChildren<QWidget*>())
            if (auto* framebuffer = dynamic_cast<FramebufferWidget*>(child)) client = framebuffer;
        if (client != nullptr) {
            for (const QPoint& point : points) {
                QRect at = client->ToScreen(QRect(point, QSize(1, 1)));
                QTest::mouseClick(client, Qt::LeftButton, Qt::NoModifier, at.center());
                if (QApplication::activeModalWidget() != modal) return;
            }
        }
        QTest::keyClick(modal, Qt::Key_Escape);
    });
}

TEST(PromotionDialogRun, TappingAPieceChoosesIt) {
    std::unique_ptr<CWindow> owner = CWindow::Create("owner", 240, 294, &Plain, nullptr);
    ASSERT_NE(owner, nullptr);
    owner->Show();
    // The client is 150 wide: the row of four starts at x 15, y 40.
    struct Case {
        std::vector<QPoint> taps;
        std::uint8_t side;
        std::uint8_t expected;
    };
    const Case cases[] = {
        {{QPoint(80, 55)}, 1, BlackBishop},
        {{QPoint(120, 45)}, 0, WhiteKnight},
        // The text, the space below the row and the row's right edge choose nothing; the
        // dialog stays open until a piece is tapped.
        {{QPoint(60, 14), QPoint(60, 75), QPoint(135, 50), QPoint(50, 50)}, 0, WhiteRook},
    };
    for (const Case& c : cases) {
        TapInModal(c.taps);
        EXPECT_EQ(RunPromotionDialog(owner.get(), c.side, PAWNWISE_RESOURCES "/bitmaps", nullptr),
                  c.expected);
    }
    owner->Destroy();
}

TEST(PromotionDialogRun, ClosingItChoosesTheQueen) {
    std::unique_ptr<CWindow> owner = CWindow::Create("owner", 240, 294, &Plain, nullptr);
    ASSERT_NE(owner, nullptr);
    owner->Show();
    struct Case {
        Qt::Key key;
        std::uint8_t side;
        std::uint8_t expected;
    };
    const Case cases[] = {
        {Qt::Key_Escape, 0, WhiteQueen},
        {Qt::Key_Return, 1, BlackQueen},
    };
    for (const Case& c : cases) {
        PressInModal(c.key);
        EXPECT_EQ(RunPromotionDialog(owner.get(), c.side, PAWNWISE_RESOURCES "/bitmaps", nullptr),
                  c.expected);
    }
    owner->Destroy();
}

}  // namespace
