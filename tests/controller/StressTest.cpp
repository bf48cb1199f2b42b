#include <gtest/gtest.h>

#include <random>
#include <thread>

#include "controller/GameController.h"
#include "tests/controller/ShellFixture.h"

namespace {

class StressTest : public ShellTest {};

// Random commands while a fast engine searches and answers; after every command the
// position is the replay of the path from the root, lastMove, both clocks, the ply counter
// and the Back and Forward states agree with it, and every engine move was played into the
// position it was searched for.
TEST_F(StressTest, RandomCommandsKeepTheGameConsistent) {
    StartEngine();
    Script("delay", "1");
    std::mt19937 random(20261222);
    enum Command { Move, Back, Forward, BackMany, ForwardMany, New, Now, Flip, Pump };
    std::discrete_distribution<int> pick({30, 14, 12, 4, 4, 1, 10, 3, 22});
    constexpr int Steps = 3000;
    for (int step = 0; step < Steps; ++step) {
        const int command = pick(random);
        switch (command) {
            case Move: {
                // Board input is refused while the engine is busy: the user waits.
                if (EngineBusy()) {
                    view.RunDueTasks();
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    break;
                }
                EngineMove moves[MaxMoves];
                std::uint16_t count = 0;
                app->gamePosition->GenerateLegalMoves(moves, &count);
                if (count == 0) break;
                PlayUserMove(moves[random() % count], random() % 2 == 0);
                // Now and then the user waits for the answer, so that the engine gets to
                // play however slow the machine is.
                if (random() % 3 == 0) {
                    ASSERT_TRUE(RunUntilIdle());
                }
                break;
            }
            case Back:
                StepBack();
                break;
            case Forward:
                StepForward();
                break;
            case BackMany:
                StepBackMany();
                break;
            case ForwardMany:
                StepForwardMany();
                break;
            case New:
                NewGameCommand();
                break;
            case Now:
                MoveNow();
                break;
            case Flip:
                FlipBoard();
                break;
            default:
                view.RunDueTasks();
                if (random() % 2 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
                break;
        }
        const std::string broken = CheckInvariants(view);
        ASSERT_EQ(broken, "") << "after step " << step << ", command " << command;
        ASSERT_EQ(view.wrongEngineMoves, 0) << "after step " << step;
    }
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(CheckInvariants(view), "");
    EXPECT_GT(view.engineMoves, 50);  // the engine did get to play
    EXPECT_EQ(view.wrongEngineMoves, 0);
}

}  // namespace
