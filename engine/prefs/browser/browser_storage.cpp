#include "engine/prefs/browser/browser_storage.h"

#include <emscripten.h>
#include <sqlite3.h>

namespace eng {

namespace {

// Runs on the main thread, where the store lives; the page saves once the commit has finished (its save is
// asynchronous and starts after this call returns), and folds saves asked for while one runs into one.
EM_JS(void, ask_page_to_save, (), {
    if (Module['saveToBrowserStorage']) Module['saveToBrowserStorage']();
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
