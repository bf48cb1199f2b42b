/*
 * Chooses the opening book for the next search, checks its size and hands path and mode to the
 * engine.
 */
#include "engine/OpeningBook.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/PluginInterface.h"
#include "platform/Paths.h"

void SelectBook(const CSettings& settings, std::int32_t bookMode, CBookTarget& engine,
                const UserMessage& tellUser) {
    CByteString path = DefaultBookPath;
    settings.GetString(BookFileValue, path);
    const CByteString file = MapDevicePath(path.c_str());
    std::int32_t mode = bookMode;
    // Non-blocking, so that a path naming a pipe cannot stall the search.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    // If opening or fstat fails, the size stays unknown and bookMode goes through unchanged.
    if (fd >= 0) {
        struct stat info {};
        // A file of exactly MaxBookBytes is still accepted.
        if (::fstat(fd, &info) == 0 && info.st_size > MaxBookBytes) {
            tellUser(BookTooLargeMessage);
            mode = PgeBookOff;
        }
        ::close(fd);
    }
    engine.SetBook(file.c_str(), mode);
}
