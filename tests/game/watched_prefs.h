/*
 * Notes the key of a write in commits, then passes the call to a real store from eng::open_prefs;
 * reads go straight through. note and write_together share a depth counter, which decides whether
 * a key opens a new entry or joins the one its outermost group opened.
 */
#pragma once
// A preference store that records which keys each commit carries: a lone write is a commit of its own,
// a write_together group (with its nested groups) is one.
#include <memory>
#include <string>
#include <vector>

#include "engine/prefs/open_prefs.h"

namespace watched {

class WatchedPrefs final : public eng::Prefs {
public:
    std::vector<std::vector<std::string>> commits;

    int get_int(std::string_view key, int fallback = 0) const override { return inner_->get_int(key, fallback); }
    float get_float(std::string_view key, float fallback = 0.0f) const override {
        return inner_->get_float(key, fallback);
    }
    std::string get_string(std::string_view key, std::string_view fallback = "") const override {
        return inner_->get_string(key, fallback);
    }
    bool has_key(std::string_view key) const override { return inner_->has_key(key); }
    void set_int(std::string_view key, int value) override { note(key), inner_->set_int(key, value); }
    void set_float(std::string_view key, float value) override { note(key), inner_->set_float(key, value); }
    void set_string(std::string_view key, std::string_view value) override { note(key), inner_->set_string(key, value); }
    void delete_key(std::string_view key) override { note(key), inner_->delete_key(key); }
    // "*" stands for the whole store, as no single key is named.
    void delete_all() override { note("*"), inner_->delete_all(); }
    void write_together(const std::function<void()>& writes) override {
        // The outermost group opens the entry before its writes run, so a group that writes
        // nothing still leaves an empty one; writing a, then b in a nested group, gives {a, b}.
        if (depth_++ == 0) commits.emplace_back();
        inner_->write_together(writes);
        --depth_;
    }

private:
    void note(std::string_view key) {
        if (depth_ == 0) commits.emplace_back();
        commits.back().emplace_back(key);
    }
    std::unique_ptr<eng::Prefs> inner_ = eng::open_prefs(":memory:", nullptr);
    int depth_ = 0;
};

}  // namespace watched
