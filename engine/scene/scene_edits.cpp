/*
 * Writes property and field changes back into the text of a scene file, replacing or inserting
 * just the affected characters so that the rest of the layout stays. parse_json first proves the
 * text valid, on which the span reader relies. For each edit the reader maps the current text into
 * spans, the object path is followed through them and, at a template copy, on through the
 * template's tree; then the value is set in the entry or in the copy's overrides. Spans are
 * offsets that one text change makes stale, so each edit reads them anew. One refused edit makes
 * the whole result nullopt.
 */
#include "platform/engine/scene_edits.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/scene/scene_tree.h"
#include "engine/scene/template_asset.h"
#include "platform/engine/engine.h"
#include "platform/engine/json.h"
#include "platform/engine/number_text.h"

namespace eng {

namespace {

// The tree of the template a copy names, or nullptr.
using TemplateTrees = std::function<std::shared_ptr<const Tree>(const std::string& name)>;

// A JSON value of the file with where its text lies, so that an edit replaces that text and nothing else.
struct Span {
    char kind = 0;  // '{', '[', '"', or 'v' for any other value
    std::size_t begin = 0, end = 0;
    // Objects: the decoded keys and their values, in the file's order. Two vectors, not one of pairs:
    // clang's checks of a pair need Span complete, which it is not inside itself.
    std::vector<std::string> keys;
    std::vector<Span> members;
    // Where each key's opening quote lies, index for index with keys and members; append needs the
    // first one to find the line and indentation of the members.
    std::vector<std::size_t> key_begins;
    std::vector<Span> items;  // arrays

    // At most one key can match, because parse_json refuses an object that repeats a decoded key.
    const Span* member(std::string_view key) const {
        for (std::size_t i = 0; i < keys.size(); ++i)
            if (keys[i] == key) return &members[i];
        return nullptr;
    }
};

// Reads the structure of text that parse_json has accepted; strings are decoded by parse_json too.
class SpanReader {
public:
    // The reader keeps a view, so the text must not change until value has returned; the spans
    // themselves hold offsets and no pointers into the text.
    explicit SpanReader(std::string_view text) : text_(text) {}

    // Leaves the read position just past the value, so the caller's next skip finds the comma or
    // the closing bracket. The object and array loops do not test for the end of the text; valid
    // JSON guarantees the bracket they wait for. For {"a": 1} the span runs from 0 to 8, the key
    // begins at 1 and its member runs from 6 to 7.
    Span value() {
        skip();
        Span s;
        s.begin = at_;
        const char c = text_[at_];
        if (c == '{') {
            s.kind = '{';
            ++at_;
            skip();
            while (text_[at_] != '}') {
                skip();
                s.key_begins.push_back(at_);
                std::string key = string_at();
                skip();
                ++at_;  // ':'
                s.keys.push_back(std::move(key));
                s.members.push_back(value());
                skip();
                if (text_[at_] == ',') ++at_;
                skip();
            }
            ++at_;
        } else if (c == '[') {
            s.kind = '[';
            ++at_;
            skip();
            while (text_[at_] != ']') {
                s.items.push_back(value());
                skip();
                if (text_[at_] == ',') ++at_;
                skip();
            }
            ++at_;
        } else if (c == '"') {
            s.kind = '"';
            string_at();
        } else {
            // A number, true, false or null has no closing mark, so it runs to the next comma,
            // bracket, blank or the end of the text.
            s.kind = 'v';
            while (at_ < text_.size() && std::string_view(",]} \t\r\n").find(text_[at_]) == std::string_view::npos) ++at_;
        }
        s.end = at_;
        return s;
    }

    // The decoded string starting at the read position, which moves past it.
    std::string string_at() {
        // Steps over the opening quote. After it, a backslash takes the following character along,
        // so an escaped quote does not end the string.
        const std::size_t start = at_++;
        while (text_[at_] != '"') at_ += text_[at_] == '\\' ? 2 : 1;
        ++at_;
        std::string error;
        // The slice keeps both quotes, which makes it a complete JSON document that parse_json can
        // decode.
        auto v = parse_json(text_.substr(start, at_ - start), error);
        return v && v->is_string() ? v->as_string() : std::string();
    }

private:
    void skip() {
        while (at_ < text_.size() && std::string_view(" \t\r\n").find(text_[at_]) != std::string_view::npos) ++at_;
    }
    std::string_view text_;
    std::size_t at_ = 0;
};

// Going through inline_json escapes quotes and backslashes, so a name put into the file leaves it
// valid JSON.
std::string quoted(std::string_view s) { return inline_json(Value(std::string(s))); }

// The leading blanks of the line on which position lies.
std::string indent_at(const std::string& text, std::size_t position) {
    std::size_t line = text.rfind('\n', position);
    line = line == std::string::npos ? 0 : line + 1;
    std::size_t end = line;
    while (end < text.size() && (text[end] == ' ' || text[end] == '\t')) ++end;
    return text.substr(line, end - line);
}

// Text edits on the file, each made on fresh spans.
void replace(std::string& text, const Span& s, const std::string& with) { text.replace(s.begin, s.end - s.begin, with); }

// Adds an item after the last one, on a line of its own when the container's items are.
void append(std::string& text, const Span& container, std::size_t first_start, std::size_t last_end,
            const std::string& item) {
    // Without a newline find gives npos, which is not below first_start, so {"a": 1} grows to
    // {"a": 1, "b": 2}. With a line break before the first item, the new one gets its own line and
    // that item's indentation. It goes right after the last value, so the closing bracket keeps
    // its place.
    const bool own_lines = text.find('\n', container.begin) < first_start;
    text.insert(last_end, own_lines ? ",\n" + indent_at(text, first_start) + item : ", " + item);
}

// Makes one text change and reads object's offsets before it, so callers must not use their spans
// afterwards. An existing value is replaced whole, whatever its kind; an empty object is
// rewritten, losing any blanks inside it.
void set_member(std::string& text, const Span& object, const std::string& key, const std::string& value) {
    if (const Span* existing = object.member(key)) return replace(text, *existing, value);
    const std::string member = quoted(key) + ": " + value;
    if (object.members.empty()) return replace(text, object, "{" + member + "}");
    append(text, object, object.key_begins.front(), object.members.back().end, member);
}

void add_item(std::string& text, const Span& array, const std::string& item) {
    if (array.items.empty()) return replace(text, array, "[" + item + "]");
    append(text, array, array.items.front().begin, array.items.back().end, item);
}

// Gives "" for a missing or non-string span, so callers can pass the result of member unchecked.
// An override without "object" therefore equals the copy's root, whose path is "".
std::string string_of(const std::string& text, const Span* s) {
    if (!s || s->kind != '"') return {};
    std::string error;
    auto v = parse_json(std::string_view(text).substr(s->begin, s->end - s->begin), error);
    return v && v->is_string() ? v->as_string() : std::string();
}

std::vector<std::string> split(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = path.find('/', start);
        // At the last part slash is npos, and substr cuts the huge length this yields to the rest
        // of the text. "A/B" gives A and B; "" gives one empty part.
        parts.push_back(path.substr(start, slash - start));
        if (slash == std::string::npos) return parts;
        start = slash + 1;
    }
}

// The keys an edit without a component may set; others, such as name or children, are refused
// before the text is touched.
const char* const object_properties[] = {"active", "tag", "layer", "position", "rotation", "scale"};

bool is_object_property(const std::string& name) {
    for (const char* p : object_properties)
        if (name == p) return true;
    return false;
}

// Where an edit lands in the file: an object entry of the file's own, or an object of a template that
// the entry copies (below path, the template's node).
struct Place {
    // Points into the spans that apply holds, so a Place must not outlive them.
    const Span* entry = nullptr;
    std::shared_ptr<const Tree> copied;
    std::string below;  // the path below the copy's root, "" for the root
    int node = 0;       // that object in the template's tree
};

class Editor {
public:
    // Both arguments are kept by reference and must outlive the editor; the text is changed in
    // place.
    Editor(std::string& text, const TemplateTrees& templates) : text_(text), templates_(templates) {}

    // Applies one edit; returns "" or why the file cannot hold it.
    std::string apply(const SceneEdit& edit) {
        SpanReader reader(text_);
        const Span doc = reader.value();
        Place place;
        if (std::string why = locate(doc, edit.object, place); !why.empty()) return why;
        if (edit.component.empty() && !is_object_property(edit.field))
            return "\"" + edit.field + "\" is not a property of an object";
        // Both branches refuse before they write, so a returned reason means this edit left the
        // text as it was.
        return place.copied ? in_copy(place, edit) : in_entry(*place.entry, edit);
    }

private:
    // A name in the entry wins; a copy that gives none goes by the name of its template's root,
    // the first node.
    std::string name_of(const Span& entry) const {
        if (const Span* name = entry.member("name")) return string_of(text_, name);
        if (const Span* copied = entry.member("template"))
            if (auto tree = templates_(string_of(text_, copied)); tree && !tree->nodes.empty()) return tree->nodes.front().name;
        return {};
    }

    // Takes one path part per level: for "A/B" it looks for A in "objects", then for B in A's
    // "children". A missing list counts as no match. Matches are counted rather than the first one
    // taken, because the path cannot tell siblings of the same name apart.
    std::string locate(const Span& doc, const std::string& path, Place& place) const {
        const std::vector<std::string> parts = split(path);
        const Span* list = doc.member("objects");
        std::string so_far;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const Span* found = nullptr;
            int count = 0;
            if (list && list->kind == '[')
                for (const Span& entry : list->items)
                    if (entry.kind == '{' && name_of(entry) == parts[i]) {
                        found = &entry;
                        ++count;
                    }
            so_far += (i ? "/" : "") + parts[i];
            if (count == 0) return "\"" + so_far + "\" is not in the scene file (it was made while the game ran)";
            if (count > 1) return "\"" + so_far + "\" is the name of more than one object there, so the file cannot say which";
            place.entry = found;
            // The objects below a copy come from its template, so the remaining parts are looked
            // up in that template's tree instead of in the file.
            if (const Span* copied = found->member("template")) {
                const std::string name = string_of(text_, copied);
                place.copied = templates_(name);
                if (!place.copied || place.copied->nodes.empty()) return "the template \"" + name + "\" is not loaded";
                return below_copy(parts, i + 1, name, place);
            }
            list = found->member("children");
        }
        return {};
    }

    // The rest of the path inside the copied template; overrides reach only the template's own objects.
    static std::string below_copy(const std::vector<std::string>& parts, std::size_t from, const std::string& name,
                                  Place& place) {
        const Tree& t = *place.copied;
        // Node 0 is the template's root, which the copy's entry stands for, so the search begins
        // among its children. With no parts left, below stays "" and the root is the target.
        int at = 0;
        for (std::size_t i = from; i < parts.size(); ++i) {
            int next = -1, count = 0;
            for (int ch : t.nodes[static_cast<std::size_t>(at)].children)
                if (t.nodes[static_cast<std::size_t>(ch)].name == parts[i]) {
                    next = ch;
                    ++count;
                }
            if (count != 1)
                return count ? "\"" + parts[i] + "\" names more than one object of the template \"" + name + "\""
                             : "\"" + parts[i] + "\" is not in the template \"" + name + "\" (it was made while the game ran)";
            // An override refers to a node of this template's own tree, so it cannot address an
            // object that a further copy brings in, nor that copy's root.
            if (t.nodes[static_cast<std::size_t>(next)].copy_of)
                return "it lies in a template copied inside the template \"" + name + "\"; edit that template";
            place.below += (place.below.empty() ? "" : "/") + parts[i];
            at = next;
        }
        place.node = at;
        return {};
    }

    std::string in_entry(const Span& entry, const SceneEdit& edit) {
        const std::string value = inline_json(edit.value);
        if (edit.component.empty()) {
            set_member(text_, entry, edit.field, value);
            return {};
        }
        const Span* components = entry.member("components");
        // Counts only components of the wanted type, because && reaches seen++ after the type has
        // matched. With Text, Image, Text and ordinal 1, the first Text compares 0, the Image is
        // passed over, and the second Text compares 1 and is edited.
        int seen = 0;
        if (components && components->kind == '[')
            for (const Span& c : components->items)
                if (c.kind == '{' && string_of(text_, c.member("type")) == edit.component && seen++ == edit.ordinal) {
                    // The enabled flag stands beside "fields" in a component entry, so it is set
                    // on the entry itself. Other names go inside "fields", which is created when
                    // the entry has none.
                    if (edit.field == "enabled") {
                        set_member(text_, c, "enabled", value);
                    } else if (const Span* fields = c.member("fields"); fields && fields->kind == '{') {
                        set_member(text_, *fields, edit.field, value);
                    } else {
                        set_member(text_, c, "fields", "{" + quoted(edit.field) + ": " + value + "}");
                    }
                    return {};
                }
        // ordinal counts from 0 and the message from 1, so ordinal 1 is shown as #2.
        return "the file gives it no " + edit.component + (edit.ordinal ? " #" + std::to_string(edit.ordinal + 1) : "") +
               " (it was added while the game ran)";
    }

    std::string in_copy(const Place& place, const SceneEdit& edit) {
        const std::string value = inline_json(edit.value);
        const std::string template_name = string_of(text_, place.entry->member("template"));
        if (edit.component.empty()) {
            // The copy's own entry may place and name its root; the rest comes from the template.
            if (!place.below.empty())
                return "a copy of the template \"" + template_name + "\" sets only component fields below its root; "
                       "edit the template";
            set_member(text_, *place.entry, edit.field, value);
            return {};
        }
        // An override entry holds an object, a component and fields, with no place for the enabled
        // flag.
        if (edit.field == "enabled")
            return "a copy of the template \"" + template_name + "\" cannot switch a component on or off; edit the template";
        // Tells a component the template lacks from a second one of the same type, which an
        // override cannot reach because it names its component by type alone.
        int of_kind = 0;
        for (const ComponentDoc& c : place.copied->nodes[static_cast<std::size_t>(place.node)].components)
            if (c.type && c.type->name == edit.component) ++of_kind;
        if (of_kind == 0)
            return "the template \"" + template_name + "\" gives it no " + edit.component + " (it was added while the game ran)";
        if (edit.ordinal > 0)
            return "a copy's overrides reach only the first " + edit.component + " of an object; edit the template \"" +
                   template_name + "\"";
        // For Body/Gun, Weapon, a field damage and the value 3 this builds {"object": "Body/Gun",
        // "component": "Weapon", "fields": {"damage": 3}}. For the root the object key is left
        // out, which reads back as "".
        std::string item = "{";
        if (!place.below.empty()) item += "\"object\": " + quoted(place.below) + ", ";
        item += "\"component\": " + quoted(edit.component) + ", \"fields\": {" + quoted(edit.field) + ": " + value + "}}";
        const Span* overrides = place.entry->member("overrides");
        if (!overrides || overrides->kind != '[') {
            set_member(text_, *place.entry, "overrides", "[" + item + "]");
            return {};
        }
        // Extends an override already there for the same object and component, so that further
        // fields gather in one entry. The object path is compared as text, exactly as authored.
        for (const Span& o : overrides->items) {
            if (o.kind != '{' || string_of(text_, o.member("object")) != place.below ||
                string_of(text_, o.member("component")) != edit.component)
                continue;
            if (const Span* fields = o.member("fields"); fields && fields->kind == '{')
                set_member(text_, *fields, edit.field, value);
            else
                set_member(text_, o, "fields", "{" + quoted(edit.field) + ": " + value + "}");
            // Leaves the loop at once, since the remaining spans no longer fit the changed text.
            return {};
        }
        add_item(text_, *overrides, item);
        return {};
    }

    std::string& text_;
    const TemplateTrees& templates_;
};

}  // namespace

// Writes a value on one line with a space after each comma and colon. out grows past its opening
// bracket with the first item, so the size test puts a separator before the later ones only.
std::string inline_json(const Value& v) {
    if (v.is_map()) {
        std::string out = "{";
        for (const auto& [k, x] : v.as_map()) out += (out.size() > 1 ? ", " : "") + quoted(k) + ": " + inline_json(x);
        return out + "}";
    }
    if (v.is_array()) {
        std::string out = "[";
        for (const Value& x : v.as_array()) out += (out.size() > 1 ? ", " : "") + inline_json(x);
        return out + "]";
    }
    if (v.is_number() && !v.is_int()) {
        const double d = v.as_double();
        // A float widened to double, such as 0.1f with its value 0.10000000149011612, survives the
        // round trip and is written as a float, without the digits that widening added. The double
        // 0.1 equals no float and goes to to_json with its full precision.
        const float f = static_cast<float>(d);
        if (std::isfinite(d) && static_cast<double>(f) == d) return shortest_text(f);
    }
    return to_json(v);
}

std::optional<std::string> apply_scene_edits(Engine& engine, std::string_view text,
                                             const std::vector<SceneEdit>& edits, std::vector<std::string>& problems) {
    // Templates are stored under the base type Template; one that is not a TemplateAsset yields
    // nullptr, which the editor reports as not loaded. This is a named variable because the editor
    // keeps a reference to it.
    const TemplateTrees templates = [&engine](const std::string& name) -> std::shared_ptr<const Tree> {
        auto t = std::dynamic_pointer_cast<const TemplateAsset>(engine.assets().find<Template>(name));
        return t ? t->tree() : nullptr;
    };
    std::string error;
    if (!parse_json(text, error)) {
        problems.push_back("the scene file is not valid JSON: " + error);
        return std::nullopt;
    }
    std::string out(text);
    Editor editor(out, templates);
    // The caller's list may already hold messages, so only growth past this count refuses the
    // result.
    const std::size_t before = problems.size();
    // A refused edit does not stop the loop, so one run reports every problem. Later edits see the
    // text with earlier ones applied: two new fields for one component of a copy end up in the
    // same override.
    for (const SceneEdit& e : edits) {
        const std::string why = editor.apply(e);
        if (why.empty()) continue;
        std::string what = "\"" + e.object + "\"";
        if (!e.component.empty()) what += " " + e.component;
        problems.push_back(what + " " + e.field + ": not saved: " + why);
    }
    if (problems.size() != before) return std::nullopt;
    return out;
}

}  // namespace eng
