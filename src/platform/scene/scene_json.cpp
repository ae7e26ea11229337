// Scene JSON, read event by event into the document (the parser's SAX interface):
//   a value     goes into the innermost open list, or under the last key of the innermost
//               open object
//   a key       is looked for among the keys of its object so far: a duplicate is a problem
//   an opening  beyond kMaxSceneJsonDepth levels stops the parse
// The parser's own callback interface would do the same, but after every object and list
// it closes it looks through the whole enclosing list again, which makes a long list of
// objects cost the square of its length.
#include "platform/scene/scene_json.h"

#include <algorithm>

namespace rt {

namespace {

struct TooDeep {
    std::string where;
};

// " at line L, column C" of the number that an overflow message quotes ('1e309'), when it
// can be found in the text; the parser itself does not say where.
std::string numberPosition(const std::string& text, const std::string& what) {
    const size_t open = what.find('\'');
    const size_t close = open == std::string::npos ? open : what.find('\'', open + 1);
    if (close == std::string::npos || close == open + 1) return {};
    const size_t at = text.find(what.substr(open + 1, close - open - 1));
    if (at == std::string::npos) return {};
    const size_t lineStart = text.rfind('\n', at);
    const auto line =
        1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n');
    const size_t column = at - (lineStart == std::string::npos ? 0 : lineStart + 1) + 1;
    return " at line " + std::to_string(line) + ", column " + std::to_string(column);
}

class SceneJsonReader {
  public:
    SceneJsonReader(const std::string& file, std::vector<std::string>& problems)
        : file_(file), problems_(problems) {}

    Json& document() { return root_; }

    bool null() { return place(nullptr); }
    bool boolean(bool value) { return place(value); }
    bool number_integer(Json::number_integer_t value) { return place(value); }
    bool number_unsigned(Json::number_unsigned_t value) { return place(value); }
    bool number_float(Json::number_float_t value, const Json::string_t&) { return place(value); }
    bool string(Json::string_t& value) { return place(std::move(value)); }
    bool binary(Json::binary_t& value) { return place(Json::binary(std::move(value))); }

    bool start_object(std::size_t) { return open(Json::object(), true); }
    bool start_array(std::size_t) { return open(Json::array(), false); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    bool key(Json::string_t& key) {
        const auto first = keys_.begin() + static_cast<std::ptrdiff_t>(levels_.back().firstKey);
        const bool duplicate = std::find(first, keys_.end(), key) != keys_.end();
        keys_.push_back(key);
        if (duplicate)
            problems_.push_back(file_ + ": " + where() +
                                ": duplicate key (the later value would replace the earlier one)");
        // As the parser does: the later value replaces the earlier one, in its place.
        slot_ = &(*containers_.back())[key];
        return true;
    }

    // The parser's own exception, of its own type (a syntax error, a number out of range).
    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& error) {
        throw error;
    }

  private:
    // Where the reader is, to name a duplicate key: "objects[2].sprite". The keys of all
    // open objects share one stack, so reading allocates little.
    struct Level {
        bool object;
        size_t firstKey;  // into keys_
        size_t count;     // elements seen, for lists
    };

    // Where the value now lies, returned through `placed`.
    bool place(Json&& value, Json** placed = nullptr) {
        Json* at = slot_;
        if (containers_.empty()) {
            at = &root_;
        } else if (Json& parent = *containers_.back(); parent.is_array()) {
            ++levels_.back().count;
            parent.push_back(Json());
            at = &parent.back();
        }
        *at = std::move(value);
        if (placed) *placed = at;
        return true;
    }

    // A container stays where it was placed while it is open: values go only into the
    // innermost one, so nothing around it grows and moves it.
    bool open(Json&& container, bool object) {
        // Everything that walks the tree later recurses: a file nested without end would
        // overflow the stack, so it is refused here.
        if (levels_.size() >= kMaxSceneJsonDepth) throw TooDeep{where()};
        Json* placed = nullptr;
        place(std::move(container), &placed);
        containers_.push_back(placed);
        levels_.push_back({object, keys_.size(), 0});
        return true;
    }

    bool close() {
        keys_.resize(levels_.back().firstKey);
        levels_.pop_back();
        containers_.pop_back();
        return true;
    }

    std::string where() const {
        std::string at;
        for (size_t i = 0; i < levels_.size(); ++i) {
            const Level& level = levels_[i];
            const size_t end = i + 1 < levels_.size() ? levels_[i + 1].firstKey : keys_.size();
            if (!level.object)
                at += "[" + std::to_string(level.count - 1) + "]";
            else if (end > level.firstKey)
                at += (at.empty() ? "" : ".") + keys_[end - 1];
        }
        return at;
    }

    const std::string& file_;
    std::vector<std::string>& problems_;
    Json root_;
    std::vector<Json*> containers_;  // the open objects and lists, outermost first
    Json* slot_ = nullptr;           // the value of the innermost object's last key
    std::vector<Level> levels_;
    std::vector<std::string> keys_;
};

}  // namespace

std::optional<Json> parseSceneJson(const std::string& file, const std::string& text,
                                   std::vector<std::string>& problems) {
    SceneJsonReader reader(file, problems);
    try {
        if (Json::sax_parse(text, &reader, Json::input_format_t::json, /*strict=*/true,
                            /*ignore_comments=*/true))
            return std::move(reader.document());
        problems.push_back(file + ": malformed JSON");
    } catch (const Json::parse_error& e) {
        // "[json.exception.parse_error.101] parse error at line 3, column 5: ..." → "at line ..."
        std::string what = e.what();
        const size_t at = what.find("parse error ");
        if (at != std::string::npos) what = what.substr(at + 12);
        problems.push_back(file + ": malformed JSON " + what);
    } catch (const TooDeep& deep) {
        std::string at = deep.where;
        if (at.size() > 80) at = at.substr(0, at.find_last_of("[.", 80)) + "...";
        problems.push_back(file + ": " + at + ": objects and lists nested more than " +
                           std::to_string(kMaxSceneJsonDepth) + " deep");
    } catch (const Json::exception& e) {
        // A number beyond a double's range (1e309), and whatever else the parser refuses.
        std::string what = e.what();
        if (const size_t bracket = what.find("] "); bracket != std::string::npos)
            what = what.substr(bracket + 2);
        problems.push_back(file + ": " + what + numberPosition(text, what));
    }
    return std::nullopt;
}

}  // namespace rt
