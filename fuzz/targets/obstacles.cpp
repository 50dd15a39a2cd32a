// The obstacle outlines "obstacleVertex.csv": rows of JSON point cells.
#include "fuzz/FuzzTarget.h"
#include "run/obstacleVertexMgr.h"

BLENVIK_FUZZ_TARGET(obstacles) {
    fuzz::writeFixture("csv/obstacleVertex.csv", input);
    obstacleVertexMgr* outlines = obstacleVertexMgr::getInstance();
    for (int id = 0; id < 8; ++id) {
        outlines->getObstacleVertex(id);
        outlines->getObstacleVertex(id, 1);
    }
}
