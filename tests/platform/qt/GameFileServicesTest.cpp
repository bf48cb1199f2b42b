// The services of the game files: file drops on a main window, the question with buttons of
// its own, the clipboard's text.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QMainWindow>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <string>
#include <vector>

#include "platform/qt/Internals.h"
#include "platform/ui/ChoiceBox.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Window.h"

namespace {

// TakeDrop has no argument for state of its own, so the paths it is given collect here. The list
// outlives a test, which is why the drop test clears it before anything else.
std::vector<std::string> dropped;

void TakeDrop(CWindow&, const char* path) {
    // Stored as a std::string, so the list holds its own copy and does not depend on the pointer
    // after the handler returns.
    dropped.push_back(path);
}

// Drops the files on the window's client area as a drag from a file manager would.
bool Drop(CWindow& window, const std::vector<QString>& paths) {
    QWidget* frame = WidgetOf(&window);
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths) urls.push_back(QUrl::fromLocalFile(path));
    data.setUrls(urls);
    const QPointF at(frame->width() / 2.0, frame->height() / 2.0);
    // Both events only point at data, which therefore has to live until the second one is
    // delivered; sendEvent returns after delivery. A refused enter event ends the drop with false,
    // and no QDropEvent is sent.
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(frame, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(frame, &drop);
    QTest::qWait(20);  // the handler runs once the drag's loop has ended
    return drop.isAccepted();
}

TEST(GameFileServices, PgnFilesDroppedOnTheWindowReachTheHandler) {
    dropped.clear();
    auto window = CWindow::Create("drops", 100, 80, &DefaultWindowProcedure, nullptr);
    ASSERT_NE(window, nullptr);
    window->Show();
    // No handler: nothing is taken.
    EXPECT_FALSE(Drop(*window, {QStringLiteral("/tmp/a.pgn")}));
    window->AcceptFileDrops(".pgn", TakeDrop);
    // The ending is matched without regard to case: ".pgn" takes "Week 1.PGN", and the path
    // arrives with its space and capitals kept.
    EXPECT_TRUE(Drop(*window, {QStringLiteral("/tmp/games/Week 1.PGN")}));
    EXPECT_FALSE(Drop(*window, {QStringLiteral("/tmp/book.gbk")}));
    // One matching file is enough for the drop to be accepted, but x.txt is left out. Of the four
    // paths offered while the handler is set, two reach it.
    EXPECT_TRUE(Drop(*window, {QStringLiteral("/tmp/x.txt"), QStringLiteral("/tmp/Müller.pgn")}));
    EXPECT_EQ(dropped, (std::vector<std::string>{"/tmp/games/Week 1.PGN", "/tmp/Müller.pgn"}));
    // A null handler switches the drops off again.
    window->AcceptFileDrops(".pgn", nullptr);
    EXPECT_FALSE(Drop(*window, {QStringLiteral("/tmp/a.pgn")}));
    window->Destroy();
}

TEST(GameFileServices, AChoiceGivesTheButtonPressedAndEscapeTheLast) {
    const std::vector<const char*> buttons = {"Add to the file", "Replace the file", "Cancel"};
    struct {
        const char* press;  // null: the Escape key
        // The index into buttons that AskChoice must return; 2 is "Cancel", the last one, which
        // Escape stands for.
        int answer;
    } cases[] = {{"Replace the file", 1}, {"Add to the file", 0}, {nullptr, 2}};
    for (const auto& step : cases) {
        std::string text;
        std::vector<std::string> labels;
        // Set before AskChoice, which does not return until the box is answered: the timer fires
        // inside the box's own event loop and presses the button from there.
        QTimer::singleShot(50, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            text = box->text().toStdString();
            // As plain text the box shows the <b> in the file name literally instead of turning it
            // into bold type.
            EXPECT_EQ(box->textFormat(), Qt::PlainText);
            EXPECT_EQ(box->windowTitle().toStdString(), "Pawnwise light");
            QPushButton* press = nullptr;
            // The button is found by its label, because the box may list its buttons in another
            // order than they were passed; the labels are sorted before the comparison for the
            // same reason.
            for (QAbstractButton* button : box->buttons()) {
                labels.push_back(button->text().toStdString());
                if (step.press != nullptr && button->text() == QString::fromUtf8(step.press))
                    press = qobject_cast<QPushButton*>(button);
            }
            if (step.press == nullptr) {
                QTest::keyClick(box, Qt::Key_Escape);
            } else {
                ASSERT_NE(press, nullptr);
                QTest::mouseClick(press, Qt::LeftButton);
            }
        });
        EXPECT_EQ(AskChoice(nullptr, "<b>games.pgn</b> exists", buttons), step.answer);
        EXPECT_EQ(text, "<b>games.pgn</b> exists");
        std::sort(labels.begin(), labels.end());
        EXPECT_EQ(labels,
                  (std::vector<std::string>{"Add to the file", "Cancel", "Replace the file"}));
    }
}

TEST(GameFileServices, TheClipboardHoldsUtf8Text) {
    // The two escaped bytes are "ü" in UTF-8. The second escape ends at the "l", which is no
    // hexadecimal digit.
    SetClipboardText("1. e4 {M\xC3\xBCller} *");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("1. e4 {Müller} *"));
    QGuiApplication::clipboard()->setText(QStringLiteral("8/8/8/8/8/8/8/K6k w - - 0 1"));
    EXPECT_EQ(std::string(ClipboardText().c_str()), "8/8/8/8/8/8/8/K6k w - - 0 1");
    // A cleared clipboard reads as an empty string.
    QGuiApplication::clipboard()->clear();
    EXPECT_EQ(std::string(ClipboardText().c_str()), "");
}

}  // namespace
