#pragma once
// Writing a file whole or not at all (screenshots, bakes, summaries). The bytes go to a new file beside
// the path, which takes the path's place only once every byte is on disk: a full disk, a quota or an
// I/O error leaves what was there before and no half-written file. A path that is there as something
// other than a regular file (a pipe would block the writer until a reader came, a device takes bytes
// and keeps nothing, a folder) is refused before anything opens it.
#include <string>
#include <string_view>

namespace eng {

// Returns false with error saying why ("is not a regular file", "cannot be written: No space left on
// device", ...), leaving the path as it was.
bool write_whole_file(const std::string& path, std::string_view bytes, std::string& error);

}  // namespace eng
