// Preference keys read back with the type they hold; a write that does not fit leaves the key alone.
#include "tests/app/driver_fixture.h"

namespace driver_test {
namespace {

TEST_F(DriverTest, PreferenceKeysKeepTheirTypes) {
    const char* steps[] = {
        R"({"cmd": "prefs_get", "key": "TotalCash", "expect": {"key": "TotalCash", "exists": false}})",
        R"({"cmd": "prefs_set", "key": "TotalCash", "type": "int", "value": 250, "expect": {"type": "int", "value": 250}})",
        R"({"cmd": "prefs_set", "key": "TotalCash", "type": "int", "value": "lots", "expect_error": "must be a whole number"})",
        R"({"cmd": "prefs_get", "key": "TotalCash", "expect": {"type": "int", "value": 250}})",
        R"({"cmd": "prefs_set", "key": "SensAim", "type": "float", "value": 2.5, "expect": {"type": "float", "value": 2.5}})",
        R"({"cmd": "prefs_set", "key": "SensAim", "type": "float", "value": 0, "expect": {"type": "float", "value": 0}})",
        R"({"cmd": "prefs_set", "key": "Name", "type": "string", "value": "", "expect": {"type": "string", "value": ""}})",
        R"({"cmd": "prefs_set", "key": "TotalCash", "type": "string", "value": "1", "expect": {"type": "string", "value": "1"}})",
        R"({"cmd": "prefs_delete", "key": "TotalCash"})",
        R"({"cmd": "prefs_get", "key": "TotalCash", "expect": {"exists": false}})",
        R"({"cmd": "prefs_delete", "all": true})",
        R"({"cmd": "prefs_get", "key": "SensAim", "expect": {"exists": false}})",
        R"({"cmd": "prefs_delete", "expect_error": "takes \"key\" or \"all\""})",
    };
    for (const char* line : steps) result(line);
}

}  // namespace
}  // namespace driver_test
