#include "engine/prefs/browser/browser_storage.h"

#include <emscripten.h>
#include <sqlite3.h>

namespace eng {

namespace {

// Runs on the main thread, where the store lives, from SQLite's commit hook: before the commit has written
// anything. The page's save notes which files changed (by their times) the moment it starts, so it starts
// once this task of the page is over and the commit with it; saves asked for while one runs fold into one.
EM_JS(void, ask_page_to_save, (), {
    if (Module['saveToBrowserStorage']) setTimeout(Module['saveToBrowserStorage'], 0);
});

int committed(void*) {
    ask_page_to_save();
    return 0;  // let the commit go on
}

int watch_connection(sqlite3* db, const char**, const sqlite3_api_routines*) {
    sqlite3_commit_hook(db, committed, nullptr);
    return SQLITE_OK;
}

}  // namespace

void save_commits_to_browser_storage() {
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(watch_connection));
}

}  // namespace eng
