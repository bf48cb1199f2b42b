#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "board/PromotionDialog.h"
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
