/*
 * Converts one JSON element of a level file into a map or note record. Both converters first make
 * sure the element is an object, then fetch each key through a helper that falls back to a default
 * on a wrong type instead of throwing. The x they return is still relative to the segment;
 * LevelLoader shifts it when filing.
 */
#include "run/LevelRecords.h"

#include <cmath>

#include <json/json.h>

namespace {

// Level files come from the editor or from a hand edit: a key of the wrong type must not throw.
int intMember(const Json::Value& element, const char* key, int fallback) {
    // The const lookup yields a null value for an absent key, which fails the type tests below and
    // ends in the fallback.
    const Json::Value& v = element[key];
    if (v.isInt()) return v.asInt();
    // Takes fractions, cut towards zero: 3.7 gives 3. A number beyond int, such as 3e9, gives the
    // fallback, as does a quoted "5".
    if (v.isNumeric() && std::isfinite(v.asDouble()) && v.isConvertibleTo(Json::intValue)) {
        return v.asInt();
    }
    return fallback;
}

float floatMember(const Json::Value& element, const char* key, float fallback) {
    const Json::Value& v = element[key];
    return v.isNumeric() ? static_cast<float>(v.asDouble()) : fallback;
}

bool boolMember(const Json::Value& element, const char* key, bool fallback) {
    const Json::Value& v = element[key];
    if (v.isBool()) return v.asBool();
    // Accepts 0 and 1 for hand-edited flags; the string "true" gives the fallback.
    if (v.isNumeric()) return v.asDouble() != 0;
    return fallback;
}

}  // namespace

MAPS_INFO mapInfoFromJson(const Json::Value& element) {
    MAPS_INFO info;
    // Looking up a key in an array or a number would be an error in the JSON library, so this test
    // must stay ahead of the helpers.
    if (!element.isObject()) return info;
    info.type = intMember(element, "type", 0);
    info.imageID = intMember(element, "imageID", 0);
    info.x = floatMember(element, "x", 0);
    info.y = floatMember(element, "y", 0);
    info.rotate = intMember(element, "rotate", 0);
    info.isGround = boolMember(element, "isGround", false);
    info.isWall = boolMember(element, "isWall", false);
    return info;
}

NOTE_INFO noteInfoFromJson(const Json::Value& element) {
    NOTE_INFO info;
    if (!element.isObject()) return info;
    info.bpm = floatMember(element, "bpm", 0);
    info.category = intMember(element, "category", 0);
    info.way = intMember(element, "way", 0);
    info.passageway = intMember(element, "passageway", 0);
    info.endBeat = intMember(element, "endBeat", 0);
    const Json::Value& fileName = element["fileName"];
    if (fileName.isString()) info.fileName = fileName.asString();
    info.x = floatMember(element, "x", 0);
    info.y = floatMember(element, "y", 0);
    // This key alone starts with a capital; "beat" would not be found and would leave 0.
    info.beat = intMember(element, "Beat", 0);
    info.imageID = intMember(element, "imageID", 0);
    info.floatNoteY = floatMember(element, "floatNoteY", 0);
    info.longEnd = floatMember(element, "longEnd", 0);
    // Falls back to 1, so a note without the key counts.
    info.needTouch = intMember(element, "needTouch", 1);
    const Json::Value& effects = element["effectNames"];
    if (effects.isArray()) {
        for (const Json::Value& name : effects) {
            // Entries that are not strings are skipped, so later names move up.
            if (name.isString()) info.effectNames.push_back(name.asString());
        }
    }
    return info;
}
