#include "engine/core/JsonLimits.h"

#include <utility>
#include <vector>

namespace engine {

namespace {

// Builds the value as the parser reads it, refusing a list or object that would nest too deep.
// The stack holds the open containers; the one on top is the only one that grows, so pointers
// to the others stay valid.
class BoundedBuilder : public nlohmann::json_sax<Json> {
public:
    explicit BoundedBuilder(int maxDepth) : maxDepth_(maxDepth) {}

    bool null() override { return Put(Json(nullptr)); }
    bool boolean(bool v) override { return Put(Json(v)); }
    bool number_integer(number_integer_t v) override { return Put(Json(v)); }
    bool number_unsigned(number_unsigned_t v) override { return Put(Json(v)); }
    bool number_float(number_float_t v, const string_t&) override { return Put(Json(v)); }
    bool string(string_t& v) override { return Put(Json(std::move(v))); }
    bool binary(binary_t&) override { return Refuse("binary values are not JSON text"); }
    bool start_object(std::size_t) override { return Open(Json::object()); }
    bool key(string_t& k) override {
        key_ = std::move(k);
        return true;
    }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(Json::array()); }
    bool end_array() override { return Close(); }

    bool parse_error(std::size_t position, const std::string& lastToken,
                     const nlohmann::detail::exception& ex) override {
        // The message names the place and the kind of mistake; the token it quotes is the
        // file's own text, which stays out.
        std::string what = ex.what();
        const std::string quoted = "; last read: '" + lastToken + "'";
        if (size_t at = what.find(quoted); at != std::string::npos) what.erase(at, quoted.size());
        error_ = std::move(what);
        errorByte_ = position;
        return false;
    }

    Json root;
    std::string error_;
    size_t errorByte_ = 0;

private:
    Json* Place(Json&& v) {
        if (open_.empty()) {
            root = std::move(v);
            return &root;
        }
        Json& top = *open_.back();
        if (top.is_array()) {
            top.push_back(std::move(v));
            return &top.back();
        }
        Json& slot = top[key_];
        slot = std::move(v);
        return &slot;
    }
    bool Put(Json&& v) {
        Place(std::move(v));
        return true;
    }

    bool Open(Json container) {
        if (static_cast<int>(open_.size()) >= maxDepth_)
            return Refuse("values nested deeper than " + std::to_string(maxDepth_) + " levels");
        open_.push_back(Place(std::move(container)));
        return true;
    }
    bool Close() {
        open_.pop_back();
        return true;
    }
    bool Refuse(std::string why) {
        error_ = std::move(why);
        return false;
    }

    int maxDepth_;
    std::vector<Json*> open_;
    std::string key_;
};

}  // namespace

JsonParse ParseJson(std::string_view text, int maxDepth) {
    BoundedBuilder builder(maxDepth);
    JsonParse out;
    bool ok = false;
    try {
        ok = Json::sax_parse(text.begin(), text.end(), &builder);
    } catch (const std::exception& e) {  // out of memory and the like
        builder.error_ = e.what();
    }
    if (!ok) {
        out.error = builder.error_.empty() ? "not valid JSON" : std::move(builder.error_);
        out.errorByte = builder.errorByte_;
        return out;
    }
    out.value = std::move(builder.root);
    return out;
}

Json ParseJsonOrDiscarded(std::string_view text) {
    JsonParse parsed = ParseJson(text);
    if (!parsed.Ok()) return Json(Json::value_t::discarded);
    return std::move(parsed.value);
}

}  // namespace engine
