/*
 * Turns JSON text into an engine Value and back, and reads text files within a size limit. Parsing
 * feeds nlohmann's parser events to a builder that keeps a stack of open containers; it refuses a
 * document by recording an error and returning false, which ends the parse. Writing copies a Value
 * into an insertion-ordered nlohmann document and dumps that. Reading a file checks its kind and
 * size before taking memory for its content. Failed reads and parses come back as nullopt with
 * error set.
 */
#include "platform/engine/json.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unordered_set>
#include <vector>

namespace eng {

namespace {

// Builds the Value tree straight from the parser's events, so depth and duplicate keys are caught
// while reading and no intermediate document is kept.
class ValueBuilder {
public:
    using json = nlohmann::json;

    std::optional<Value> result;
    std::string error;

    bool null() { return put(Value()); }
    bool boolean(bool b) { return put(Value(b)); }
    bool number_integer(json::number_integer_t i) { return put(Value(static_cast<std::int64_t>(i))); }
    bool number_unsigned(json::number_unsigned_t u) {
        // 9223372036854775807 still fits and stays an integer; 9223372036854775808 and above would
        // turn negative in int64_t, so they become doubles and may lose their low digits.
        if (u > static_cast<json::number_unsigned_t>(std::numeric_limits<std::int64_t>::max()))
            return put(Value(static_cast<double>(u)));
        return put(Value(static_cast<std::int64_t>(u)));
    }
    bool number_float(json::number_float_t d, const json::string_t&) { return put(Value(static_cast<double>(d))); }
    bool string(json::string_t& s) { return put(Value(std::move(s))); }
    bool binary(json::binary_t&) {
        error = "binary values are not JSON";
        return false;
    }
    bool start_object(std::size_t) { return open(Value(Value::Map{})); }
    bool start_array(std::size_t) { return open(Value(Value::Array{})); }
    bool key(json::string_t& k) {
        Frame& f = frames_.back();
        // The map is filled with emplace_back, which would take a second "a" without complaint, so
        // this set is what notices duplicates.
        if (!f.keys.insert(k).second) {
            error = "key \"" + k + "\" appears twice in one object";
            return false;
        }
        f.key = std::move(k);
        return true;
    }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) {
        // "[json.exception.parse_error.101] parse error at line 1, column 2: ..." without the tag.
        std::string what = ex.what();
        auto tag_end = what.find("] ");
        error = tag_end == std::string::npos ? what : what.substr(tag_end + 2);
        return false;
    }

private:
    // key waits here from the parser's key event until its value is complete; a nested container
    // opens a frame of its own, so the outer key survives it.
    struct Frame {
        Value value;
        std::string key;
        std::unordered_set<std::string> keys;
    };

    bool open(Value container) {
        // frames_ holds just the open containers, so with max_json_depth of them open the next one
        // is refused, while a plain value at that depth still passes.
        if (frames_.size() >= static_cast<std::size_t>(max_json_depth)) {
            error = "nested deeper than " + std::to_string(max_json_depth) + " levels";
            return false;
        }
        frames_.push_back({std::move(container), {}, {}});
        return true;
    }
    bool close() {
        // The finished container leaves the stack before put runs, so that put finds its parent on
        // top, or an empty stack when it was the outermost value.
        Value done = std::move(frames_.back().value);
        frames_.pop_back();
        return put(std::move(done));
    }
    bool put(Value v) {
        if (frames_.empty()) {
            result = std::move(v);
            return true;
        }
        Frame& f = frames_.back();
        if (f.value.is_array())
            f.value.as_array().push_back(std::move(v));
        else
            f.value.as_map().emplace_back(std::move(f.key), std::move(v));
        return true;
    }

    std::vector<Frame> frames_;
};

nlohmann::ordered_json to_document(const Value& v) {
    if (v.is_null()) return nullptr;
    if (v.is_bool()) return v.as_bool();
    // Integers are tested before numbers in general, because is_number holds for them too and 7
    // would be written as 7.0.
    if (v.is_int()) return v.as_int();
    if (v.is_number()) return v.as_double();
    if (v.is_string()) return v.as_string();
    if (v.is_array()) {
        auto a = nlohmann::ordered_json::array();
        for (auto& x : v.as_array()) a.push_back(to_document(x));
        return a;
    }
    auto m = nlohmann::ordered_json::object();
    for (auto& [k, x] : v.as_map()) m[k] = to_document(x);
    return m;
}

}  // namespace

std::optional<Value> parse_json(std::string_view text, std::string& error) {
    ValueBuilder b;
    // The last argument makes the parse strict: text after the first value, as in {} x, is an
    // error.
    bool ok = nlohmann::json::sax_parse(text.begin(), text.end(), &b, nlohmann::json::input_format_t::json, true);
    if (!ok || !b.result) {
        error = b.error.empty() ? "not valid JSON" : b.error;
        return std::nullopt;
    }
    return std::move(b.result);
}

// Text that is not valid UTF-8 (a name typed in by a tool) is written with replacement characters
// rather than refused.
std::string to_json(const Value& v) {
    return to_document(v).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<std::string> read_text_file(const std::string& path, std::string& error, std::size_t max_bytes) {
    // A device, a pipe or a folder could be read forever, and a huge file fills the memory.
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) {
        error = "cannot be opened";
        return std::nullopt;
    }
    if (!std::filesystem::is_regular_file(status)) {
        error = "is not a regular file";
        return std::nullopt;
    }
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (!ec && size > max_bytes) {
        error = "is " + std::to_string(size) + " bytes, over the limit of " + std::to_string(max_bytes);
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot be opened";
        return std::nullopt;
    }
    // One byte more than expected, to notice a file that grew since it was measured.
    std::string text(static_cast<std::size_t>(ec ? max_bytes : size) + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (in.bad()) {
        error = "cannot be read";
        return std::nullopt;
    }
    text.resize(static_cast<std::size_t>(in.gcount()));
    // For a file measured at 10 bytes the buffer has 11, so the read normally stops short at 10,
    // has met the end, and peek gives eof. Bytes still waiting mean the file outgrew the buffer.
    // The second test keeps the limit when the size could not be measured or the file grew past
    // it.
    if (in.peek() != std::char_traits<char>::eof() || text.size() > max_bytes) {
        error = "changed while it was read";
        return std::nullopt;
    }
    return text;
}

}  // namespace eng
