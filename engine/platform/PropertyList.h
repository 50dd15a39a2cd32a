// Property lists (the XML form): read into a Value tree, and the "{x,y}" / "{{x,y},{w,h}}"
// strings sheets and particle files use for points, sizes and rectangles.
#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Value.h"

namespace eng {
namespace plist {

// The top dictionary of an asset or a path; false (and a log line naming the file) when it is
// missing, is not XML, or has no top-level <dict>.
bool readFile(const std::string& filename, ValueMap& out);
bool readString(const std::string& xml, ValueMap& out, const std::string& nameForLog = "plist");
// Writes a dictionary as an XML property list (keys sorted, for stable files).
std::string writeString(const ValueMap& dict);

// Malformed strings read as zero (and parse* returns false).
bool parsePoint(const std::string& text, Vec2& out);
bool parseSize(const std::string& text, Size& out);
bool parseRect(const std::string& text, Rect& out);
Vec2 pointFromString(const std::string& text);
Size sizeFromString(const std::string& text);
Rect rectFromString(const std::string& text);

}  // namespace plist
}  // namespace eng
