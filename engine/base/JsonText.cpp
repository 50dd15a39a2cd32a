#include "engine/base/JsonText.h"

#include <memory>

#include <json/reader.h>

namespace eng {

bool parseJson(const std::string& text, Json::Value& out, std::string* errors) {
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string ignored;
    return reader->parse(text.data(), text.data() + text.size(), &out, errors ? errors : &ignored);
}

}  // namespace eng
