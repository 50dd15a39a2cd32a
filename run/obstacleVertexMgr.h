// The outline points of barrier and ornament images, from the table "obstacleVertex.csv":
// up to four points per image id and level id, in the piece's local space (pixels from the
// bottom-left corner of its sprite). Singleton, read on first use; owns its records.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"

class obstacleVertexMgr {
public:
    struct obstacleVertexInfo {
        int ID = 0;       // the image id of the piece
        int LevelID = 0;  // 0 for barriers; the level for ornaments, drawn per level
        std::vector<eng::Vec2> points;
    };

    static obstacleVertexMgr* getInstance();
    // Frees the table, so that the next getInstance reads it again (tests).
    static void destroyInstance();

    // A copy of the points of the first row with this image id and level id; empty when none
    // matches (the piece then gets no polygon).
    std::vector<eng::Vec2> getObstacleVertex(int id, int levelId) const;
    // The first row with this image id, whatever its level.
    std::vector<eng::Vec2> getObstacleVertex(int id) const;

    const std::vector<obstacleVertexInfo>& records() const { return records_; }

private:
    obstacleVertexMgr();
    void load(const std::string& tableName);

    std::vector<obstacleVertexInfo> records_;  // file order
};
