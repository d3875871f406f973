/*
 * Replaces a file's content in one step: the bytes go to a temporary file beside the target, are
 * flushed, and are then renamed over it. Until the rename the old content stays in place, and each
 * failure after the temporary file is created removes it again.
 */
#include "platform/engine/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace eng {

namespace {
bool fail(std::string& error, const std::string& what, int err) {
    error = what + ": " + std::strerror(err);
    return false;
}
}  // namespace

bool write_whole_file(const std::string& path, std::string_view bytes, std::string& error) {
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
        error = "is not a regular file";
        return false;
    }
    // In the same directory, because rename cannot cross file systems.
    std::string aside = path + ".part-XXXXXX";
    const int fd = ::mkstemp(aside.data());
    if (fd < 0) return fail(error, "cannot be written", errno);
    ::fchmod(fd, 0644);
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // Saved before close and unlink, which may overwrite errno; a write of 0 bytes sets
            // none, so EIO stands in.
            const int err = n < 0 ? errno : EIO;
            ::close(fd);
            ::unlink(aside.c_str());
            return fail(error, "cannot be written", err);
        }
        done += static_cast<std::size_t>(n);
    }
    // The disk may take the bytes into its cache and only refuse them when they are flushed.
    const int synced = ::fsync(fd) == 0 ? 0 : errno;
    // Closed even when the flush failed, so the descriptor never leaks.
    const int closed = ::close(fd) == 0 ? 0 : errno;
    if (synced || closed) {
        ::unlink(aside.c_str());
        return fail(error, "cannot be written", synced ? synced : closed);
    }
    if (::rename(aside.c_str(), path.c_str()) != 0) {
        const int err = errno;
        ::unlink(aside.c_str());
        return fail(error, "cannot be written", err);
    }
    return true;
}

}  // namespace eng
