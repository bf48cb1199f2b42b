// The templates through the real widgets: a click on a box toggles it exactly once (boxes
// left to the procedure must not toggle themselves as well), the Done button and the Escape
// key reach the procedures as OK and Cancel.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>

#include "dialogs/DialogResources.h"
#include "engine/Level.h"
#include "settings/ProgramOptions.h"
#include "tests/dialogs/DialogFixture.h"

namespace {

class RealClicksTest : public DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        // A broken test fails instead of hanging.
        watchdog.setInterval(5000);
        QObject::connect(&watchdog, &QTimer::timeout, [this] {
            fired = true;
            if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                modal->done(0);
        });
        watchdog.start();
    }
    void TearDown() override {
        watchdog.stop();
        EXPECT_FALSE(fired);
        DialogTest::TearDown();
    }

    // Once the dialog shows: plays the user on its widgets.
    void Later(std::function<void(QWidget* frame)> user) {
        ThenLater([user](CDialog&) {
            QTimer::singleShot(50, [user] {
                QWidget* frame = QApplication::activeModalWidget();
                ASSERT_NE(frame, nullptr);
                user(frame);
            });
        });
    }
    template <typename T>
    static T* Find(QWidget* frame, const char* text) {
        for (T* widget : frame->findChildren<T*>())
            if (widget->text() == QString::fromUtf8(text)) return widget;
        ADD_FAILURE() << "no control " << text;
        return nullptr;
    }
    // On the left end, where a box's square and text are (the rest of its width is not).
    static void Click(QWidget* widget) {
        if (widget != nullptr)
            QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier,
                              QPoint(8, widget->height() / 2));
    }

    QTimer watchdog;
    bool fired = false;
};

TEST_F(RealClicksTest, OptionsBoxesToggleOnceAndDoneApplies) {
    app->options.highlightLastMove = false;
    app->options.soundEffects = true;
    Later([](QWidget* frame) {
        Click(Find<QCheckBox>(frame, "Highlight last move"));
        Click(Find<QCheckBox>(frame, "Sound effects"));
        Click(Find<QPushButton>(frame, "Done"));
    });
    OptionsCommand(*window);
    EXPECT_TRUE(app->options.highlightLastMove);
    EXPECT_FALSE(app->options.soundEffects);
}

TEST_F(RealClicksTest, GameMovesBoxesToggleOnceAndAreStored) {
    Later([](QWidget* frame) {
        Click(Find<QCheckBox>(frame, "Info"));
        Click(Find<QPushButton>(frame, "Done"));
    });
    GameMovesCommand(*window);
    std::int32_t tags = -1, comments = -1;
    app->settings->GetInt(GameTagsValue, tags);
    app->settings->GetInt(GameCommentsValue, comments);
    EXPECT_EQ(tags, 0);
    EXPECT_EQ(comments, 1);
}

TEST_F(RealClicksTest, CastlingBoxesToggleThemselvesOnce) {
    Then([](CDialog& dialog) { Command(dialog, CommandOk); });
    Later([](QWidget* frame) {
        Click(Find<QCheckBox>(frame, "White 0-0"));
        Click(Find<QPushButton>(frame, "Done"));
    });
    SetupBoard(*window);
    EXPECT_EQ(app->game->GetTag("FEN"), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w Qkq - 0 1");
}

TEST_F(RealClicksTest, EscapeInSetupBoardLeavesTheGame) {
    // The Escape key, then the close box: each leaves the game as it was.
    for (int way = 0; way < 2; ++way) {
        SCOPED_TRACE(way == 0 ? "Escape" : "close box");
        ThenLater([way](CDialog& dialog) {
            Tap(dialog, Point{16 + 3 * 24 + 5, 14 + 7 * 24 + 5});  // the White queen goes
            QTimer::singleShot(50, [way] {
                QWidget* frame = QApplication::activeModalWidget();
                ASSERT_NE(frame, nullptr);
                if (way == 0) {
                    QTest::keyClick(frame, Qt::Key_Escape);
                } else {
                    frame->close();
                }
            });
        });
        SetupBoard(*window);
        EXPECT_EQ(app->game->GetTag("FEN"), "");
        EXPECT_EQ(app->gamePosition->board[SquareFromText("d1")], WhiteQueen);
    }
}

TEST_F(RealClicksTest, TheLevelBoxShowsTheLevelThatDoneApplies) {
    // The user clicks into the level box and types, a preset's name or another text, then
    // presses Done: the level is the one the box showed.
    for (const char* typed : {"Infinite", "3sec/move", "beginner"}) {
        SCOPED_TRACE(typed);
        app->level.SetFixed(1, CLevel::NoTimeLimit);
        auto shown = std::make_shared<QString>();
        Later([typed, shown](QWidget* frame) {
            QComboBox* level = nullptr;
            for (QComboBox* combo : frame->findChildren<QComboBox*>())
                if (combo->findText(QStringLiteral("Infinite")) >= 0) level = combo;
            ASSERT_NE(level, nullptr);
            level->setFocus();
            if (level->lineEdit() != nullptr) level->lineEdit()->selectAll();
            QTest::keyClicks(level, typed);
            *shown = level->currentText();
            Click(Find<QPushButton>(frame, "Done"));
        });
        OptionsCommand(*window);
        const int preset = FindLevelPreset(app->level);
        ASSERT_GE(preset, 0);
        EXPECT_EQ(shown->toStdString(), LevelPresets[preset].name);
    }
}

TEST_F(RealClicksTest, EscapeInGameDetailsStoresWhatWasTyped) {
    app->game->SetEvent("Old");
    Later([](QWidget* frame) {
        QLineEdit* event = nullptr;
        for (QLineEdit* edit : frame->findChildren<QLineEdit*>())
            if (edit->text() == "Old") event = edit;
        ASSERT_NE(event, nullptr);
        event->setFocus();
        event->selectAll();
        QTest::keyClicks(event, "Typed");
        QTest::keyClick(frame, Qt::Key_Escape);
    });
    GameDetailsCommand(*window);
    EXPECT_EQ(app->game->GetEvent(), "Typed");
}

}  // namespace
