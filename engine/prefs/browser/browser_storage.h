#pragma once
// Saved progress in the browser. The page (app/browser/shell.html) mounts an IndexedDB-backed file
// system at /saves, loads it before the game starts and points XDG_DATA_HOME there, so the store's
// SQLite file lives in it; IndexedDB holds it only once the file system is saved to it. This makes
// every transaction SQLite commits, on any connection, ask the page for that save (the page also saves
// when it is hidden), so a closed tab loses nothing that was committed.
namespace eng {

// Call once, before the store opens.
void save_commits_to_browser_storage();

}  // namespace eng
