/*
 * Turns XML property lists into Value trees and back, and reads numbers out of brace strings.
 * Reading goes from readFile, which finds and loads the text, to readString, which parses it and
 * hands the top dictionary to readDict; readDict and readNode then call each other down the tree.
 * Writing mirrors this with writeString, writeDict and writeValue. The point, size and rectangle
 * parsers all rest on numbersOf. No state is kept between calls.
 */
#include "engine/platform/PropertyList.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace eng {
namespace plist {

namespace {

Value readNode(const pugi::xml_node& node);

// Pairs each key element with the next sibling element, stepping over comments and text between
// them. A repeated key keeps its last value, and a key with nothing after it ends the dictionary.
ValueMap readDict(const pugi::xml_node& dict) {
    ValueMap map;
    for (pugi::xml_node child = dict.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element || std::string(child.name()) != "key") continue;
        pugi::xml_node value = child.next_sibling();
        while (value && value.type() != pugi::node_element) value = value.next_sibling();
        if (!value) break;
        map[child.child_value()] = readNode(value);
        // Resumes after the value, so an element already used as a value is not looked at again as
        // a key.
        child = value;
    }
    return map;
}

// Picks the type by element name, recursing for containers. Numbers are read leniently: text with
// no leading digits gives 0, and an empty element of the string kind gives an empty string.
Value readNode(const pugi::xml_node& node) {
    std::string name = node.name();
    if (name == "dict") return Value(readDict(node));
    if (name == "array") {
        ValueVector items;
        for (pugi::xml_node child : node.children()) {
            if (child.type() == pugi::node_element) items.push_back(readNode(child));
        }
        return Value(std::move(items));
    }
    if (name == "true") return Value(true);
    if (name == "false") return Value(false);
    if (name == "integer") return Value(std::atoll(node.child_value()));
    if (name == "real") return Value(std::atof(node.child_value()));
    return Value(std::string(node.child_value()));  // string, date, data
}

void writeValue(std::ostringstream& out, const Value& value, int depth);

void indent(std::ostringstream& out, int depth) {
    for (int i = 0; i < depth; ++i) out << "    ";
}

// Quotes can stay as they are because the result is only placed between tags, not in attributes.
// Working on one source character at a time keeps the ampersands it adds from being escaped again.
std::string escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            default: out += c;
        }
    }
    return out;
}

void writeDict(std::ostringstream& out, const ValueMap& dict, int depth) {
    std::vector<std::string> keys;
    for (const auto& entry : dict) keys.push_back(entry.first);
    // Makes equal dictionaries give the same text whatever order ValueMap iterates in.
    std::sort(keys.begin(), keys.end());
    indent(out, depth);
    out << "<dict>\n";
    for (const auto& key : keys) {
        indent(out, depth + 1);
        out << "<key>" << escape(key) << "</key>\n";
        writeValue(out, dict.at(key), depth + 1);
    }
    indent(out, depth);
    out << "</dict>\n";
}

// Each case indents its own line except Map, since writeDict already does so. A type without a
// case goes out as a string, and so reads back as one.
void writeValue(std::ostringstream& out, const Value& value, int depth) {
    switch (value.getType()) {
        case Value::Type::Map:
            writeDict(out, value.asValueMap(), depth);
            return;
        case Value::Type::Vector:
            indent(out, depth);
            out << "<array>\n";
            for (const auto& item : value.asValueVector()) writeValue(out, item, depth + 1);
            indent(out, depth);
            out << "</array>\n";
            return;
        case Value::Type::Bool:
            indent(out, depth);
            out << (value.asBool() ? "<true/>\n" : "<false/>\n");
            return;
        case Value::Type::Int:
            indent(out, depth);
            out << "<integer>" << value.asInt() << "</integer>\n";
            return;
        case Value::Type::Double:
            indent(out, depth);
            // asString decides the digits here; streaming the double directly would cut it to six
            // significant ones.
            out << "<real>" << value.asString() << "</real>\n";
            return;
        default:
            indent(out, depth);
            out << "<string>" << escape(value.asString()) << "</string>\n";
    }
}

// The numbers of a "{..}" string, in order.
bool numbersOf(const std::string& text, size_t expected, float* out) {
    // Braces, commas and spaces are only skipped, not checked: "{{1,2},{30,40}}" with four
    // expected gives 1, 2, 30, 40. Scanning stops at the expected count, so later text is not
    // examined.
    size_t found = 0;
    const char* p = text.c_str();
    while (*p && found < expected) {
        if (*p == '-' || *p == '+' || *p == '.' || (*p >= '0' && *p <= '9')) {
            char* end = nullptr;
            float v = std::strtof(p, &end);
            // A lone sign or dot passes the test above but is no number, so strtof does not
            // advance; without this step the loop would never end.
            if (end == p) {
                ++p;
                continue;
            }
            out[found++] = v;
            p = end;
        } else {
            ++p;
        }
    }
    // Too few numbers clear the partial result as well: "{5}" with two expected gives 0, 0 and
    // false. Callers use the array without looking at the result first, so it must be filled
    // either way.
    if (found != expected) {
        std::fill(out, out + expected, 0.0f);
        return false;
    }
    return true;
}

}  // namespace

bool readString(const std::string& xml, ValueMap& out, const std::string& nameForLog) {
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size());
    if (!parsed) {
        log("plist \"%s\": not XML (%s at byte %td)", nameForLog.c_str(), parsed.description(),
            parsed.offset);
        return false;
    }
    // Looking up a child of a null node gives another null node, so the chain needs no check
    // between its steps. A bare dict as the document's root is accepted too.
    pugi::xml_node dict = doc.child("plist").child("dict");
    if (!dict) dict = doc.child("dict");
    if (!dict) {
        log("plist \"%s\": no top-level <dict>", nameForLog.c_str());
        return false;
    }
    // Replaces whatever the caller's map held; on the failures above it is left untouched.
    out = readDict(dict);
    return true;
}

bool readFile(const std::string& filename, ValueMap& out) {
    auto* files = FileUtils::getInstance();
    std::string path = files->fullPathForFilename(filename);
    if (path.empty()) {
        log("plist \"%s\" not found", filename.c_str());
        return false;
    }
    // The resolved path serves as the log name, so a parse error names the file really read.
    return readString(files->getStringFromFile(path), out, path);
}

std::string writeString(const ValueMap& dict) {
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n";
    writeDict(out, dict, 0);
    out << "</plist>\n";
    return out.str();
}

// The output is assigned even on failure, when it becomes zero; parseSize and parseRect do the
// same.
bool parsePoint(const std::string& text, Vec2& out) {
    float n[2];
    bool ok = numbersOf(text, 2, n);
    out = Vec2(n[0], n[1]);
    return ok;
}

bool parseSize(const std::string& text, Size& out) {
    float n[2];
    bool ok = numbersOf(text, 2, n);
    out = Size(n[0], n[1]);
    return ok;
}

bool parseRect(const std::string& text, Rect& out) {
    float n[4];
    bool ok = numbersOf(text, 4, n);
    // The order is x, y, width, height.
    out = Rect(n[0], n[1], n[2], n[3]);
    return ok;
}

// Drops the success flag, so malformed text looks the same as "{0,0}"; call parsePoint where that
// matters.
Vec2 pointFromString(const std::string& text) {
    Vec2 v;
    parsePoint(text, v);
    return v;
}

Size sizeFromString(const std::string& text) {
    Size s;
    parseSize(text, s);
    return s;
}

Rect rectFromString(const std::string& text) {
    Rect r;
    parseRect(text, r);
    return r;
}

}  // namespace plist
}  // namespace eng
