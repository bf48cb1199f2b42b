/*
 * Checks how SelectBook turns the stored book path and the size of the book file into a SetBook
 * call and, for a book that is too large, a message. A recorder takes the engine's place and keeps
 * paths, modes and messages in call order, while the fixture supplies a registry store and a
 * temporary home. Files and values have to be in place before SelectBook runs, and the recorder is
 * read afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/OpeningBook.h"
#include "settings/RegistrySettings.h"
#include "tests/TempHome.h"

namespace fs = std::filesystem;

namespace {

class CBookRecorder final : public CBookTarget {
  public:
    void SetBook(const char* path, std::int32_t mode) override {
        books.emplace_back(path);
        modes.push_back(mode);
    }
    UserMessage Messages() {
        // The callback holds a pointer to this recorder, so the recorder must outlive it.
        return [this](const char* text) { messages.emplace_back(text); };
    }

    std::vector<std::string> books;
    std::vector<std::int32_t> modes;
    std::vector<std::string> messages;
};

class OpeningBook : public TempHomeTest {
  protected:
    CRegistrySettings store{RegistryCurrentUser(), "software\\Kelvarin\\PawnwiseZorav\\Settings"};
    CBookRecorder recorder;
};

}  // namespace

TEST_F(OpeningBook, WithoutValueOrFileTheDefaultPathIsPassedSwitchedOn) {
    SelectBook(store, 2, recorder, recorder.Messages());
    // A second selection must pass the path on again, not skip it as unchanged.
    SelectBook(store, 2, recorder, recorder.Messages());
    const std::string expected = (documents / "tbxbook.gbk").string();
    EXPECT_EQ(recorder.books, (std::vector<std::string>{expected, expected}));
    EXPECT_EQ(recorder.modes, (std::vector<std::int32_t>{2, 2}));
    EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(OpeningBook, BooksAboveTheLimitAreReportedAndSwitchedOffEveryTime) {
    struct Case {
        std::size_t size;
        std::int32_t mode;
        bool message;
    };
    // The limit is inclusive: 60000 bytes keep mode 2, while 60001 turn it into 0 and add a
    // message. An empty file is no error.
    for (const Case c : {Case{0, 2, false}, Case{60000, 2, false}, Case{60001, 0, true}}) {
        SCOPED_TRACE(c.size);
        WriteText(documents / "TBXBOOK.GBK", std::string(c.size, 'x'));
        CBookRecorder calls;
        SelectBook(store, 2, calls, calls.Messages());
        SelectBook(store, 2, calls, calls.Messages());
        // The file name is in upper case here, and it is the spelling found on disk that gets
        // passed, not the lower-case default.
        EXPECT_EQ(calls.books[0], (documents / "TBXBOOK.GBK").string());
        EXPECT_EQ(calls.modes, (std::vector<std::int32_t>{c.mode, c.mode}));
        ASSERT_EQ(calls.messages.size(), c.message ? 2u : 0u);
        if (c.message) {
            EXPECT_EQ(calls.messages[0],
                      "Pawnwise light can\xC2\xB4t handle books larger\nthan 60.000 bytes.\n"
                      "Book is switched off now.");
        }
    }
}

TEST_F(OpeningBook, AStoredPathIsUsedAsGivenOrMappedWhenItIsADevicePath) {
    WriteText(home / "books/small.gbk", "book");
    store.SetString(BookFileValue, (home / "books/small.gbk").c_str());
    SelectBook(store, 2, recorder, recorder.Messages());
    EXPECT_EQ(recorder.books.back(), (home / "books/small.gbk").string());

    store.SetString(BookFileValue, "\\My Documents\\Openings\\wide.gbk");
    SelectBook(store, 0, recorder, recorder.Messages());  // the caller's mode goes through
    EXPECT_EQ(recorder.books.back(), (documents / "Openings/wide.gbk").string());
    EXPECT_EQ(recorder.modes.back(), 0);

    // A folder at the stored path is not measured as a book, so mode 2 stays and no message
    // appears.
    fs::create_directories(home / "a folder.gbk");
    store.SetString(BookFileValue, (home / "a folder.gbk").c_str());
    SelectBook(store, 2, recorder, recorder.Messages());
    EXPECT_EQ(recorder.modes.back(), 2);
    EXPECT_TRUE(recorder.messages.empty());
}
