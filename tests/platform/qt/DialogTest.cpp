/*
 * Drives real Qt dialogs, message boxes and file dialogs by simulated clicks and keys and checks
 * what the dialog procedures and callers get back. The calls that open them block in an event loop
 * of their own, so a test first queues a timer callback and then opens the window; the callback
 * finds it through QApplication::activeModalWidget(), acts on it and closes it. Procedures keep
 * what they see in a struct passed as user data or in a static, which the test checks afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <thread>
#include <vector>

#include "platform/qt/Internals.h"
#include "platform/ui/Application.h"
#include "platform/ui/ChoiceBox.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Window.h"

namespace {

// Closes whatever modal window is still open after a while, so that a broken test fails
// instead of hanging.
class Watchdog {
  public:
    Watchdog() {
        // The timer repeats, so modal windows stacked on each other are closed one per tick, the
        // innermost first. A tick sets fired even when nothing modal is open, so fired also marks
        // a test that is merely slow.
        timer.setInterval(5000);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            fired = true;
            // done() ends any dialog, whatever its procedure does with Cancel.
            if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                modal->done(0);
        });
        timer.start();
    }
    bool fired = false;

  private:
    QTimer timer;
};

// Returns the first descendant of type T whose text matches exactly, or null. The texts clicked in
// these tests must therefore stay equal to those in Controls.
template <typename T>
T* Find(QWidget* root, const QString& text) {
    for (T* widget : root->findChildren<T*>())
        if (widget->text() == text) return widget;
    return nullptr;
}

const char* const MovesText = "1. e4 e5 2. Nf3 {Bücker}\r\n2... Nc6 3. Bb5 *";

// Filled by Procedure for one dialog. The starting values differ from the expected ones, such as
// -1 for a caret expected at 0, so a message that never arrives shows up as a failure.
struct DialogRun {
    std::vector<Message> commands;
    bool painted = false;
    Point stylusUp{-1, -1};
    int selectionStart = -1, selectionEnd = -1;
    int caretOnTap = -1;
    bool checkedAfterManualClick = true;
    int timerTicks = 0;
};

// InitDialog fills the controls, other messages are noted in the DialogRun passed as user data,
// and only CommandOk ends the dialog; a Cancel is recorded and nothing more.
std::intptr_t Procedure(CDialog& dialog, const Message& message) {
    auto* run = static_cast<DialogRun*>(dialog.UserData());
    switch (message.kind) {
        case MessageKind::InitDialog:
            // The order of adding matters: 260 is a sorted list and gives ECO, fen, Round, while
            // 364 is unsorted and keeps 1-0, 1/2-1/2, 0-1, * at indexes 0 to 3.
            dialog.ComboAdd(260, "Round");
            dialog.ComboAdd(260, "ECO");
            dialog.ComboAdd(260, "fen");
            dialog.ComboAdd(364, "1-0");
            dialog.ComboAdd(364, "1/2-1/2");
            dialog.ComboAdd(364, "0-1");
            dialog.ComboAdd(364, "*");
            // No test types into field 254, so this call is the source of the NotifyChange command
            // that the first test expects.
            dialog.SetText(254, "Casual game");
            dialog.SetChecked(1025, true);
            dialog.SetText(370, MovesText);
            dialog.SetTimer(101, 10);
            dialog.Invalidate(nullptr, false);
            return 1;
        case MessageKind::Paint:
            message.context->FillRect(Rect{0, 200, 40, 220}, Rgb(1, 2, 3));
            run->painted = true;
            return 0;
        case MessageKind::StylusUp:
            run->stylusUp = message.point;
            return 0;
        case MessageKind::Timer:
            ++run->timerTicks;
            return 0;
        case MessageKind::Command:
            run->commands.push_back(message);
            if (message.id == 413) {
                // Box 413 has no StyleAutoCheck, so a click must leave its mark alone until the
                // procedure sets it. The state is read first, still false after the first click,
                // and then flipped.
                run->checkedAfterManualClick = dialog.IsChecked(413);
                dialog.SetChecked(413, !dialog.IsChecked(413));
            }
            if (message.id == 370 && message.notification == NotifyFocus)
                run->caretOnTap = dialog.CaretOffset(370);
            if (message.id == CommandOk) {
                dialog.KillTimer(101);
                dialog.GetSelection(370, run->selectionStart, run->selectionEnd);
                dialog.EndDialog(7);
            }
            return 0;
        default:
            return 0;
    }
}

// Each row is kind, id, text, x, y, width, height and style, in dialog units. StyleGroup on 1025
// starts the radio group that 1027 joins. Of the two check boxes, 413 is marked by the procedure
// and 414 by itself.
const ControlTemplate Controls[] = {
    {ControlKind::Label, -1, "Select & go", 1, 1, 90, 8, StyleCentre},
    {ControlKind::ComboList, 260, nullptr, 1, 12, 60, 60, StyleSorted},
    {ControlKind::ComboList, 364, nullptr, 70, 12, 60, 60, StyleNone},
    {ControlKind::ComboEdit, 350, "Ada", 1, 28, 60, 60, StyleNone},
    {ControlKind::Edit, 254, nullptr, 70, 28, 60, 12, StyleNone},
    {ControlKind::GroupBox, -1, "Side to move", 1, 42, 130, 30, StyleNone},
    {ControlKind::RadioButton, 1025, "White to move", 5, 50, 60, 10, StyleGroup},
    {ControlKind::RadioButton, 1027, "Black to move", 5, 60, 60, 10, StyleNone},
    {ControlKind::CheckBox, 413, "Autoanswer", 70, 50, 60, 10, StyleNone},
    {ControlKind::CheckBox, 414, "Sound", 70, 60, 60, 10, StyleAutoCheck},
    {ControlKind::MultiLineText, 370, nullptr, 1, 75, 130, 40, StyleReadOnly},
    {ControlKind::Button, 264, "Undo", 1, 140, 30, 10, StyleNone},
};
// The 12 must equal the number of rows in Controls. A width of 140 dialog units would be 210
// pixels, but with DialogFullScreen the client area is 240 wide before zooming.
const DialogTemplate Template = {"Moves",  140, 150,
                                 Controls, 12,  DialogFullScreen | DialogDoneButton};

}  // namespace

TEST(DialogTest, TemplateBuildsControlsThatAreDrivenById) {
    Watchdog watchdog;
    DialogRun run;
    // Queued before RunDialog, which returns only when the dialog has ended, so this runs inside
    // the dialog's event loop. A failed ASSERT leaves just this lambda; the dialog then stays open
    // until the watchdog ends it.
    QTimer::singleShot(100, [&] {
        QWidget* frame = QApplication::activeModalWidget();
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->windowTitle(), "Moves");
        auto* view = frame->findChild<FramebufferWidget*>();
        ASSERT_NE(view, nullptr);
        // A full-screen dialog is the handheld's screen below its bars, zoomed.
        EXPECT_EQ(view->width(), 240 * Zoom());
        EXPECT_GE(view->height(), 268 * Zoom());
        QTest::mouseClick(Find<QCheckBox>(frame, "Autoanswer"), Qt::LeftButton);
        QTest::mouseClick(Find<QCheckBox>(frame, "Sound"), Qt::LeftButton);
        QTest::mouseClick(Find<QRadioButton>(frame, "Black to move"), Qt::LeftButton);
        QTest::mouseClick(Find<QPushButton>(frame, "Undo"), Qt::LeftButton);
        // The stylus on the client area, zoomed: (60, 230) on the screen is (30, 115).
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(60, 230 * Zoom() / 2));
        auto* text = frame->findChild<QPlainTextEdit*>();
        ASSERT_NE(text, nullptr);
        QTest::mouseClick(text->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
        QTest::qWait(20);
        // The dialog's 10 ms timer has ticked at least once before Done, however busy the
        // machine is.
        EXPECT_TRUE(QTest::qWaitFor([&] { return run.timerTicks > 0; }, 5000));
        // Return stands for the Done button: it arrives as CommandOk, and Procedure then ends the
        // dialog with 7.
        QTest::keyClick(frame, Qt::Key_Return);
    });
    // The procedure captures nothing and gets its record through &run. During InitDialog it lets
    // Procedure fill the controls first, since the checks read them back.
    int code = RunDialog(
        nullptr, Template,
        [](CDialog& dialog, const Message& message) -> std::intptr_t {
            if (message.kind == MessageKind::InitDialog) {
                std::intptr_t result = Procedure(dialog, message);
                // Controls by id, before the dialog shows.
                EXPECT_EQ(dialog.ComboCount(260), 3);
                EXPECT_EQ(dialog.ComboItem(260, 0), "ECO");  // sorted without regard to case
                // If case counted, capitals would come first and fen would be last, so Round at
                // index 2 is what tells the two orders apart.
                EXPECT_EQ(dialog.ComboItem(260, 2), "Round");
                EXPECT_EQ(dialog.ComboSelection(364), -1);
                EXPECT_EQ(dialog.GetText(364), "");
                // The select-string search starts after the given entry and wraps around.
                EXPECT_EQ(dialog.ComboSelectPrefix(364, "1", 0), 1);
                EXPECT_EQ(dialog.GetText(364), "1/2-1/2");
                // After entry 1 the search sees 0-1 and *, wraps to entry 0 and stops at 1-0. The
                // search for x then finds nothing and leaves that selection as it is.
                EXPECT_EQ(dialog.ComboSelectPrefix(364, "1", 1), 0);
                EXPECT_EQ(dialog.ComboSelectPrefix(364, "x", -1), -1);
                EXPECT_EQ(dialog.ComboSelection(364), 0);
                EXPECT_EQ(dialog.GetText(350), "Ada");
                dialog.ComboAdd(350, "Pawnwise light");
                EXPECT_EQ(dialog.GetText(350), "Ada");  // adding keeps the edit field
                EXPECT_EQ(dialog.GetText(254), "Casual game");
                EXPECT_TRUE(dialog.IsChecked(1025));
                EXPECT_FALSE(dialog.HasControl(999));
                EXPECT_EQ(dialog.GetText(999), "");
                dialog.EnableControl(414, false);
                EXPECT_FALSE(dialog.IsControlEnabled(414));
                // Enabled again because the timer callback clicks this box later, and a disabled
                // Qt widget takes no clicks.
                dialog.EnableControl(414, true);
                // Selections in byte offsets of the UTF-8 text: "Bücker" has a two-byte ü and
                // the CR LF is one line break on screen.
                EXPECT_EQ(dialog.GetText(370), "1. e4 e5 2. Nf3 {Bücker}\n2... Nc6 3. Bb5 *");
                // The ü before byte 33 is two bytes but one UTF-16 unit, so Qt holds this start at
                // position 32; getting 33 back needs the conversion both ways.
                dialog.SetSelection(370, 33, 36);  // "Nc6"
                int start = 0, end = 0;
                dialog.GetSelection(370, start, end);
                EXPECT_EQ(start, 33);
                EXPECT_EQ(end, 36);
                EXPECT_EQ(dialog.LineCount(370), 2);
                EXPECT_EQ(dialog.LineFromOffset(370, 33), 1);
                EXPECT_EQ(dialog.LineFromOffset(370, 3), 0);
                return result;
            }
            return Procedure(dialog, message);
        },
        &run);
    EXPECT_FALSE(watchdog.fired);
    EXPECT_EQ(code, 7);
    EXPECT_TRUE(run.painted);
    EXPECT_GT(run.timerTicks, 0);
    EXPECT_FALSE(run.checkedAfterManualClick);  // the box waited for the procedure
    std::vector<std::pair<int, int>> commands;
    for (const Message& m : run.commands) commands.emplace_back(m.id, m.notification);
    auto has = [&](int id, int notification) {
        for (const auto& c : commands)
            if (c.first == id && c.second == notification) return true;
        return false;
    };
    EXPECT_TRUE(has(254, NotifyChange));
    EXPECT_TRUE(has(413, NotifyClicked));
    EXPECT_TRUE(has(414, NotifyClicked));
    EXPECT_TRUE(has(1027, NotifyClicked));
    EXPECT_TRUE(has(264, NotifyClicked));
    EXPECT_TRUE(has(370, NotifyFocus));
    EXPECT_TRUE(has(CommandOk, NotifyClicked));
    EXPECT_EQ(run.stylusUp.x, 30);
    EXPECT_EQ(run.stylusUp.y, 115);
    // InitDialog selected bytes 33 to 36, so 0 here means the tap had already moved the caret when
    // NotifyFocus arrived, and 0 below that the old selection was gone by Done.
    EXPECT_EQ(run.caretOnTap, 0);
    EXPECT_EQ(run.selectionStart, 0);
}

// A dialog opens as an ordinary modal window of its own size over the middle of the main
// window, and every Tab stop in it is a control that shows the focus.
TEST(DialogTest, DialogOpensOverTheMiddleOfTheMainWindowAndTabSkipsItsClientArea) {
    Watchdog watchdog;
    auto window = CWindow::Create("Main", 240, 268, &DefaultWindowProcedure, nullptr);
    ASSERT_NE(window, nullptr);
    window->Show();
    QWidget* main = window->Internals()->topLevel;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    main->resize(700, 560);
    PumpMessages(20);
    QRect shown;
    std::vector<QWidget*> stops;
    QWidget* view = nullptr;
    QTimer::singleShot(100, [&] {
        QWidget* frame = QApplication::activeModalWidget();
        ASSERT_NE(frame, nullptr);
        shown = frame->geometry();
        view = frame->findChild<FramebufferWidget*>();
        for (int i = 0; i < 12; ++i) {
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : frame,
                            Qt::Key_Tab);
            stops.push_back(QApplication::focusWidget());
        }
        QTest::keyClick(frame, Qt::Key_Return);
    });
    DialogRun run;
    RunDialog(window.get(), Template, &Procedure, &run);
    EXPECT_FALSE(watchdog.fired);
    // Centred across the window, and up or down only as far as the screen asks.
    EXPECT_LE(std::abs(shown.center().x() - main->geometry().center().x()), 2);
    EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(shown));
    // Must hold before the loop, since a null stop, with nothing focused, would equal a null view.
    // The widgets may be gone by now: these pointers are compared, never dereferenced.
    ASSERT_NE(view, nullptr);
    for (QWidget* stop : stops) EXPECT_NE(stop, view);
}

TEST(DialogTest, RadioGroupAndManualCheckBoxStates) {
    Watchdog watchdog;
    DialogRun run;
    QTimer::singleShot(50, [] {
        QWidget* frame = QApplication::activeModalWidget();
        ASSERT_NE(frame, nullptr);
        QTest::mouseClick(Find<QRadioButton>(frame, "Black to move"), Qt::LeftButton);
        QTest::mouseClick(Find<QCheckBox>(frame, "Sound"), Qt::LeftButton);
        QTest::keyClick(frame, Qt::Key_Escape);
    });
    struct Result {
        bool white, black, autoCheck, manual;
        int cancels;
    };
    // Static so that the procedure, which captures nothing, can write to it. It is assigned anew
    // below because a static is initialised only once; white, black and autoCheck start opposite
    // to what is expected, so a missing Cancel shows.
    static Result result;
    result = Result{true, false, false, true, 0};
    int code = RunDialog(
        nullptr, Template,
        [](CDialog& dialog, const Message& message) -> std::intptr_t {
            if (message.kind == MessageKind::InitDialog) {
                // White starts marked and loses its mark to Black, Sound marks itself when
                // clicked, and 413 is not clicked and keeps the mark given here.
                dialog.SetChecked(1025, true);
                dialog.SetChecked(413, true);
            }
            if (message.kind == MessageKind::Command && message.id == CommandCancel) {
                ++result.cancels;
                result.white = dialog.IsChecked(1025);
                result.black = dialog.IsChecked(1027);
                result.autoCheck = dialog.IsChecked(414);
                result.manual = dialog.IsChecked(413);
                // Comes after the four reads, or result.black would be false. A checked button in
                // an exclusive Qt group ignores a plain setChecked(false), so clearing it takes
                // more than that call.
                dialog.SetChecked(1027, false);
                EXPECT_FALSE(dialog.IsChecked(1027));  // even the checked radio can be cleared
                dialog.EndDialog(CommandCancel);
            }
            return 0;
        },
        &run);
    EXPECT_FALSE(watchdog.fired);
    EXPECT_EQ(code, CommandCancel);
    EXPECT_EQ(result.cancels, 1);
    EXPECT_FALSE(result.white);
    EXPECT_TRUE(result.black);
    EXPECT_TRUE(result.autoCheck);
    EXPECT_TRUE(result.manual);
}

TEST(DialogTest, MessageBoxIsPlainAndCaptionedAndClosesFromATimer) {
    Watchdog watchdog;
    QString seenText, seenTitle;
    // AutoText is a QMessageBox's default, under which the bold tags in the message would be taken
    // as markup; starting from it gives the PlainText check its meaning.
    Qt::TextFormat format = Qt::AutoText;
    QTimer::singleShot(50, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seenText = box->text();
        seenTitle = box->windowTitle();
        format = box->textFormat();
        box->button(QMessageBox::Ok)->click();
    });
    EXPECT_EQ(ShowMessageBox(nullptr, "Could not open <b>x.pgn</b>"), CommandOk);
    EXPECT_FALSE(watchdog.fired);
    EXPECT_EQ(seenTitle, "Pawnwise light");
    EXPECT_EQ(seenText, "Could not open <b>x.pgn</b>");
    EXPECT_EQ(format, Qt::PlainText);

    // From another thread the main thread shows it and the caller waits.
    std::atomic<bool> done{false};
    // A plain bool will do, because the timer callback and the check both run on the main thread;
    // done is atomic since the worker writes it.
    bool closed = false;
    QTimer closer;
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout, [&closed] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            closed = box->text() == "from the engine thread";
            box->button(QMessageBox::Ok)->click();
        }
    });
    closer.start();
    std::thread worker([&done] {
        ShowMessageBox(nullptr, "from the engine thread");
        done = true;
    });
    // The main thread has to keep handling events here, since it shows the box for the worker.
    // Joining first would block it, and the worker would wait for ever on a box never shown.
    PumpMessagesUntil([](void* d) { return static_cast<std::atomic<bool>*>(d)->load(); }, &done,
                      5000);
    worker.join();
    EXPECT_TRUE(closed);
    EXPECT_TRUE(done);
}

TEST(DialogTest, SaveFileDialogAddsTheExtensionAndAsksBeforeCreating) {
    Watchdog watchdog;
    QString folder =
        QDir::tempPath() + "/pawnwise-files-" + QString::number(QCoreApplication::applicationPid());
    QDir().mkpath(folder);
    QByteArray folderUtf8 = folder.toUtf8();
    FileDialogOptions options;
    options.title = "New file";
    options.filterDescription = ".pgn file (*.pgn)";
    options.filterPattern = "*.pgn";
    options.defaultExtension = "pgn";
    options.startFolder = folderUtf8.constData();
    options.save = true;
    options.confirmCreate = true;
    options.confirmOverwrite = true;
    QString title;
    bool asked = false;
    QTimer::singleShot(100, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        // fileNameEdit is the object name of the input field inside Qt's own widget-based file
        // dialog; a native dialog would have no such child.
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        name->setText("game");
        // Set before Return is pressed, so it is ready even if the question opens from within that
        // key press. Yes accepts creating game.pgn, which is not in the folder yet.
        QTimer::singleShot(100, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            asked = true;
            box->button(QMessageBox::Yes)->click();
        });
        QTest::keyClick(name, Qt::Key_Return);
    });
    CByteString chosen = ChooseFile(nullptr, options);
    EXPECT_FALSE(watchdog.fired);
    EXPECT_EQ(title, "New file");
    EXPECT_TRUE(asked);
    EXPECT_EQ(std::string(chosen.c_str()), (folder + "/game.pgn").toStdString());

    // An existing file typed without its extension is the one the question names; answering
    // No brings the dialog back, and cancelling it then gives the empty text.
    QFile existing(folder + "/old.pgn");
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    QStringList questions;
    int fileDialogs = 0;
    QTimer driver;
    driver.setInterval(30);
    // One callback plays all the steps, told apart by the type of the modal window: type old,
    // answer No, then press Escape. fileDialogs counts the ticks that found a file dialog, so 2
    // means it was shown twice and left at once each time.
    QObject::connect(&driver, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            questions << box->text();
            box->button(QMessageBox::No)->click();
        } else if (auto* files = qobject_cast<QFileDialog*>(modal)) {
            if (++fileDialogs == 1) {
                auto* name = files->findChild<QLineEdit*>("fileNameEdit");
                name->setText("old");
                QTest::keyClick(name, Qt::Key_Return);
            } else {
                QTest::keyClick(files, Qt::Key_Escape);
            }
        }
    });
    driver.start();
    EXPECT_TRUE(ChooseFile(nullptr, options).IsEmpty());
    driver.stop();
    EXPECT_EQ(fileDialogs, 2);
    // One question only, and it names old.pgn though old was typed: the extension is added before
    // the file is looked for.
    EXPECT_EQ(questions, QStringList{"old.pgn already exists.\nDo you want to replace it?"});

    // Cancelling gives the empty text.
    QTimer::singleShot(100, [] {
        if (QWidget* dialog = QApplication::activeModalWidget())
            QTest::keyClick(dialog, Qt::Key_Escape);
    });
    options.save = false;
    options.mustExist = true;
    EXPECT_TRUE(ChooseFile(nullptr, options).IsEmpty());
    QDir(folder).removeRecursively();
}

namespace {

// The main window's scale for one test, whatever way it ends.
class MainScale {
  public:
    explicit MainScale(double scale) { SetMainWindowScale(scale); }
    ~MainScale() { SetMainWindowScale(0); }
    // A copy's destructor would set the scale back to 0 while the test is still running.
    MainScale(const MainScale&) = delete;
    MainScale& operator=(const MainScale&) = delete;
};

struct ScaledRun {
    std::vector<double> scales;  // each dialog's, as its procedure saw it at the start
    // Dialogs running now, outermost first; back() is the innermost and serves as owner for the
    // next window.
    std::vector<CDialog*> open;
    Point stylusUp{-1, -1};
};

std::intptr_t ScaledProcedure(CDialog& dialog, const Message& message) {
    auto* run = static_cast<ScaledRun*>(dialog.UserData());
    if (message.kind == MessageKind::InitDialog) {
        run->scales.push_back(dialog.Scale());
        run->open.push_back(&dialog);
    } else if (message.kind == MessageKind::StylusUp) {
        run->stylusUp = message.point;
    } else if (message.kind == MessageKind::Command && message.id == CommandOk) {
        // Popped before EndDialog, so no pointer to this dialog stays behind. This relies on
        // nested modal dialogs ending in reverse order of opening.
        run->open.pop_back();
        dialog.EndDialog(CommandOk);
    }
    return 0;
}

// The pixel sizes of the texts a window shows: labels, buttons, edit fields and lists.
std::set<int> TextPixelSizes(QWidget* window) {
    // A set, so one element means that all the texts found have the same size, while finding none
    // gives an empty set and fails the comparison.
    std::set<int> sizes;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        // findChildren also descends into dialogs parented to this window, whose texts must not be
        // mixed in.
        if (widget->window() != window || widget->isHidden()) continue;
        if (qobject_cast<QLabel*>(widget) || qobject_cast<QAbstractButton*>(widget) ||
            qobject_cast<QLineEdit*>(widget) || qobject_cast<QComboBox*>(widget))
            sizes.insert(widget->font().pixelSize());
    }
    return sizes;
}

const ControlTemplate SmallControls[] = {
    {ControlKind::Label, 1, "Name", 3, 5, 30, 10, StyleNone},
    {ControlKind::Edit, 2, nullptr, 35, 3, 61, 12, StyleNone},
    {ControlKind::CheckBox, 3, "Sound", 3, 20, 45, 10, StyleNone},
    {ControlKind::ComboList, 4, nullptr, 51, 19, 45, 60, StyleNone},
    {ControlKind::Button, 5, "Undo", 3, 34, 31, 14, StyleNone},
};
// The 5 must equal the rows above. At scale 1 the area is 100 x 1.5 = 150 by 52 x 1.625 = 84.5,
// rounded to 85.
const DialogTemplate SmallTemplate = {"Small", 100, 52, SmallControls, 5, DialogDoneButton};

}  // namespace

// At a fractional scale every control is its template rectangle times the scale (each edge
// rounded to the nearest pixel), the text is the panel's at that scale, the stylus is
// divided by it, and a dialog and a message box opened over the dialog are at the same scale.
TEST(DialogTest, ControlsTextAndNestedWindowsFollowAFractionalScale) {
    Watchdog watchdog;
    MainScale mainScale(2.5);
    constexpr int TextPixels = 28;  // 11 units at 2.5, rounded
    auto edge = [](int units) { return static_cast<int>(std::floor(units * 2.5 + 0.5)); };
    ScaledRun run;
    std::vector<QRect> rects;
    QSize view;
    std::set<int> outerSizes, nestedSizes, boxSizes, choiceSizes;
    int indicator = 0;
    // The windows nest, and so do the timers: each is queued before the blocking call whose window
    // it must handle. The order is outer dialog, nested dialog, message box, choice box, then
    // Return to the nested dialog and at last to the outer one.
    QTimer::singleShot(100, [&] {
        QWidget* frame = QApplication::activeModalWidget();
        ASSERT_NE(frame, nullptr);
        ASSERT_EQ(run.open.size(), 1u);
        auto* client = frame->findChild<FramebufferWidget*>();
        ASSERT_NE(client, nullptr);
        view = client->size();
        // Direct children only, so that a control's inner widgets stay out. The order must be that
        // of SmallControls, since rects[i] is compared with units[i] below.
        for (QWidget* child : client->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            rects.push_back(child->geometry());
        outerSizes = TextPixelSizes(frame);
        if (auto* box = frame->findChild<QCheckBox*>())
            indicator = box->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, box);
        // 100 / 2.5 = 40 and 51 / 2.5 = 20.4, which is expected to arrive as (40, 20).
        QTest::mouseClick(client, Qt::LeftButton, Qt::NoModifier, QPoint(100, 51));
        QTimer::singleShot(100, [&] {
            QWidget* nested = QApplication::activeModalWidget();
            ASSERT_NE(nested, nullptr);
            ASSERT_EQ(run.open.size(), 2u);
            nestedSizes = TextPixelSizes(nested);
            QTimer::singleShot(100, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                ASSERT_NE(box, nullptr);
                boxSizes = TextPixelSizes(box);
                box->button(QMessageBox::Ok)->click();
            });
            ShowMessageBox(run.open.back(), "Please enter a depth from 1 to 99 plies.");
            QTimer::singleShot(100, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                ASSERT_NE(box, nullptr);
                choiceSizes = TextPixelSizes(box);
                box->buttons().front()->click();
            });
            AskChoice(run.open.back(), "Add the game or replace the file?",
                      {"Add", "Replace", "Cancel"});
            QTest::keyClick(nested, Qt::Key_Return);
        });
        RunDialog(run.open.back(), SmallTemplate, &ScaledProcedure, &run);
        QTest::keyClick(frame, Qt::Key_Return);
    });
    RunDialog(nullptr, SmallTemplate, &ScaledProcedure, &run);
    EXPECT_FALSE(watchdog.fired);
    EXPECT_EQ(run.scales, (std::vector<double>{2.5, 2.5}));
    // The client area: 150 x 85 units.
    EXPECT_EQ(view, QSize(375, 213));
    // Each control: its units (dialog units of 1.5 x 1.625 pixels) at the scale; a combo box
    // shows 12 dialog units of its height.
    const QRect units[] = {
        {5, 8, 45, 16}, {53, 5, 92, 20}, {5, 33, 68, 16}, {77, 31, 68, 20}, {5, 55, 47, 23}};
    // Must match before the loop indexes both lists. It also shows that the Done button is no
    // direct child of the client area.
    ASSERT_EQ(rects.size(), std::size(units));
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const QRect& u = units[i];
        // Width and height come from rounded edges, not from a rounded length: the label runs from
        // 5 to 50 units, that is 13 to 125 pixels, so it is 112 wide, while 45 x 2.5 = 112.5 would
        // round to 113. QRect::right() is one less than left() + width(), hence the sum.
        const QRect expected(edge(u.left()), edge(u.top()),
                             edge(u.left() + u.width()) - edge(u.left()),
                             edge(u.top() + u.height()) - edge(u.top()));
        EXPECT_EQ(rects[i], expected) << "control " << i;
    }
    EXPECT_EQ(indicator, 23);  // 9 units
    EXPECT_EQ(run.stylusUp.x, 40);
    EXPECT_EQ(run.stylusUp.y, 20);
    EXPECT_EQ(outerSizes, std::set<int>{TextPixels});
    EXPECT_EQ(nestedSizes, std::set<int>{TextPixels});
    EXPECT_EQ(boxSizes, std::set<int>{TextPixels});
    EXPECT_EQ(choiceSizes, std::set<int>{TextPixels});
}

// A dialog that would not fit on the screen at the main window's scale is shown smaller,
// as a whole: the largest scale at which it fits, its text and a message box over it at that
// scale.
TEST(DialogTest, DialogLargerThanTheScreenIsScaledDownToFit) {
    Watchdog watchdog;
    const QSize room = RoomOver(nullptr);
    // The full-screen template (240 x 268 units) at this scale is twice the room's height.
    MainScale mainScale(2.0 * room.height() / 268);
    ScaledRun run;
    QSize frameSize, hint, view;
    std::set<int> sizes, boxSizes;
    QTimer::singleShot(100, [&] {
        QWidget* frame = QApplication::activeModalWidget();
        ASSERT_NE(frame, nullptr);
        frameSize = frame->size();
        hint = frame->sizeHint();
        if (auto* client = frame->findChild<FramebufferWidget*>()) view = client->size();
        sizes = TextPixelSizes(frame);
        QTimer::singleShot(100, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            boxSizes = TextPixelSizes(box);
            box->button(QMessageBox::Ok)->click();
        });
        ShowMessageBox(run.open.back(), "Please enter a depth from 1 to 99 plies.");
        QTest::keyClick(frame, Qt::Key_Return);
    });
    RunDialog(nullptr, Template, &ScaledProcedure, &run);
    EXPECT_FALSE(watchdog.fired);
    ASSERT_EQ(run.scales.size(), 1u);
    const double scale = run.scales[0];
    // With a room 800 high, for example, the main scale is 1600 / 268, about 5.97. To fit, the
    // dialog must come down to half of that or less; the bound here, 3.98, leaves some margin.
    EXPECT_LT(scale, MainWindowScale() / 1.5);
    EXPECT_EQ(view, QSize(DeviceLength(240, scale), DeviceLength(268, scale)));
    // Nothing is cut: the frame has its whole size, and that fits the room, nearly filling it.
    EXPECT_EQ(frameSize, hint);
    EXPECT_LE(frameSize.width(), room.width());
    EXPECT_LE(frameSize.height(), room.height());
    // The two limits above would also pass a dialog shrunk far too much; this lower bound is what
    // asks for nearly the largest scale that fits.
    EXPECT_GT(frameSize.height(), room.height() * 9 / 10);
    EXPECT_EQ(sizes, std::set<int>{FontPixelsAt(scale)});
    // A message box over it is at its scale too.
    EXPECT_EQ(boxSizes, std::set<int>{FontPixelsAt(scale)});
}

// The file dialog at a large scale for its screen (as 3.2 on a 1280-pixel-wide one): its text
// at the scale, every column title whole, the columns within the list (the name never
// squeezed), the dialog within the screen.
TEST(DialogTest, FileDialogColumnsFollowTheFont) {
    Watchdog watchdog;
    MainScale mainScale(2.0);
    const QSize room = RoomOver(nullptr);
    FileDialogOptions options;
    options.title = "Load game";
    options.filterDescription = ".pgn file (*.pgn)";
    options.filterPattern = "*.pgn";
    QByteArray folder = QDir::tempPath().toUtf8();
    options.startFolder = folder.constData();
    int fontPixels = 0, lineHeight = 0, viewWidth = 0, nameWidth = 0, sectionsWidth = 0;
    int buttonHeight = 0, fieldHeight = 0;
    QSize size;
    QStringList cut;
    QTimer::singleShot(100, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        fontPixels = dialog->font().pixelSize();
        size = dialog->size();
        auto* tree = dialog->findChild<QTreeView*>("treeView");
        ASSERT_NE(tree, nullptr);
        const QFontMetrics metrics(tree->header()->font());
        lineHeight = metrics.height();
        // The viewport leaves out the frame and any scroll bar, so this is the width the columns
        // really have.
        viewWidth = tree->viewport()->width();
        nameWidth = tree->header()->sectionSize(0);
        for (int column = 0; column < tree->header()->count(); ++column) {
            if (tree->header()->isSectionHidden(column)) continue;
            const QString title = tree->model()->headerData(column, Qt::Horizontal).toString();
            sectionsWidth += tree->header()->sectionSize(column);
            if (tree->header()->sectionSize(column) < metrics.horizontalAdvance(title))
                cut << title;
        }
        if (auto* back = dialog->findChild<QToolButton*>("backButton"))
            buttonHeight = back->height();
        if (auto* name = dialog->findChild<QLineEdit*>("fileNameEdit"))
            fieldHeight = name->height();
        // The sizes are read before this, as the widgets may be gone once ChooseFile returns.
        dialog->reject();
    });
    EXPECT_TRUE(ChooseFile(nullptr, options).IsEmpty());
    EXPECT_FALSE(watchdog.fired);
    // 11 units of text height at scale 2.0.
    EXPECT_EQ(fontPixels, 22);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(", ").toStdString();
    EXPECT_LE(sectionsWidth, viewWidth);
    EXPECT_GE(nameWidth, 6 * lineHeight);
    EXPECT_EQ(buttonHeight, fieldHeight);
    EXPECT_LE(size.width(), room.width());
    EXPECT_LE(size.height(), room.height());
}
